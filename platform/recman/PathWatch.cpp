#include "platform/recman/PathWatch.h"

#include <sys/stat.h>

#include "platform/recman/ReadCache.h"

namespace recman {

PathWatch::Folder& PathWatch::FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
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
    if (::stat(f.path.c_str(), &st) != 0) {
        f.watched = false;
        std::erase_if(m_known, [&](const auto& known) { return known.second.folder == &f; });
        return false;
    }
    // Its watch comes first: every change after it is told.
    const bool watched = ReadCache::Instance().WatchNames(f.path, st);
    if (!watched || !f.watched || f.dev != st.st_dev || f.ino != st.st_ino) {
        // Not watched yet, or another folder at that path now.
        std::erase_if(m_known, [&](const auto& known) { return known.second.folder == &f; });
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        // Identities are remembered only once the folder is watched, so
        // that every change after them is told.
        f.watched = watched;
        return false;
    }
    return true;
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
        Check(FolderOf(path));
        return false;
    }
    // (A folder that passes its check loses no identity.)
    if (!Check(*known->second.folder)) return false;
    *id = known->second.id;
    return true;
}

void PathWatch::Remember(const std::string& path, const FileId& id) {
    Folder& folder = FolderOf(path);
    if (!folder.watched || !folder.checked) return;
    m_known[path] = {id, &folder};
}

}  // namespace recman
