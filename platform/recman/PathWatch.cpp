#include "platform/recman/PathWatch.h"

#include <sys/stat.h>

#include "platform/recman/FolderOf.h"
#include "platform/recman/ReadCache.h"

namespace recman {

PathWatch::Folder& PathWatch::FolderOfPath(const std::string& path) {
    std::string folder = FolderOf(path);
    Folder& f = m_folders[folder];
    if (f.path.empty()) f.path = std::move(folder);
    return f;
}

void PathWatch::Reset() {
    m_folders.clear();
    m_known.clear();
    m_refreshed = false;
}

bool PathWatch::Check(Folder& f) {
    if (f.checked) return f.watched;
    f.checked = true;
    struct stat st {};
    // Its watch comes first: every change after it is told.
    const bool watched =
        ::stat(f.path.c_str(), &st) == 0 && ReadCache::Instance().WatchNames(f.path, st);
    if (watched && f.watched && f.dev == st.st_dev && f.ino == st.st_ino) return true;
    // Not watched (yet), gone, or another folder at that path now.
    std::erase_if(m_known, [&](const auto& known) { return known.second.folder == &f; });
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    // Identities are remembered only once the folder is watched, so that
    // every change after them is told.
    f.watched = watched;
    return false;
}

bool PathWatch::Known(const std::string& path, FileId* id) {
    if (!m_refreshed) {
        m_refreshed = true;
        for (auto& [name, folder] : m_folders) folder.checked = false;
        // Any change (or a lost notification) forgets every identity; the
        // folders stay watched.
        const uint64_t changes = ReadCache::Instance().NameChanges();
        if (changes != m_changes) {
            m_known.clear();
            m_changes = changes;
        }
    }
    auto known = m_known.find(path);
    if (known == m_known.end()) {
        Check(FolderOfPath(path));
        return false;
    }
    // (A folder that passes its check loses no identity.)
    if (!Check(*known->second.folder)) return false;
    *id = known->second.id;
    return true;
}

void PathWatch::Remember(const std::string& path, const FileId& id) {
    Folder& folder = FolderOfPath(path);
    if (!folder.watched || !folder.checked) return;
    m_known[path] = {id, &folder};
}

}  // namespace recman
