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

template <class Pick>
void PathWatch::Forget(Pick&& pick) {
    std::erase_if(m_known, pick);
    ++m_epoch;
}

void PathWatch::Reset() {
    Forget([](const auto&) { return true; });
    m_folders.clear();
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
    Forget([&](const auto& known) { return known.second.folder == &f; });
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    // Identities are remembered only once the folder is watched, so that
    // every change after them is told.
    f.watched = watched;
    return false;
}

void PathWatch::RefreshIfDue() {
    if (m_refreshed) return;
    m_refreshed = true;
    for (auto& [name, folder] : m_folders) folder.checked = false;
    // Any change (or a lost notification) forgets every identity; the
    // folders stay watched.
    const uint64_t changes = ReadCache::Instance().NameChanges();
    if (changes != m_changes) {
        Forget([](const auto&) { return true; });
        m_changes = changes;
    }
}

bool PathWatch::Known(const std::string& path, FileId* id) {
    RefreshIfDue();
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
    Identity& known = m_known[path];
    if (known.folder != nullptr && !(known.id == id)) ++m_epoch;  // a proof of the old one goes
    known = {id, &folder};
}

PathWatch::Proof PathWatch::ProofOf(const std::string& path, const FileId& id) const {
    Proof proof;
    const auto known = m_known.find(path);
    if (known != m_known.end() && known->second.id == id) {
        proof.m_folder = known->second.folder;
        proof.m_epoch = m_epoch;
    }
    return proof;
}

bool PathWatch::Holds(const Proof& proof) {
    if (proof.Empty()) return false;
    RefreshIfDue();
    // The epoch first: while it stays, nothing was forgotten, so the
    // folder is still there to check (and a failing check moves it on).
    return proof.m_epoch == m_epoch && Check(*proof.m_folder);
}

}  // namespace recman
