#include "platform/recman/PathWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace recman {

namespace {

// What changes which file a name in the folder stands for, or the
// folder's own place (an edit of a file in place shows at its close).
constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

PathWatch::~PathWatch() {
    if (m_fd >= 0) ::close(m_fd);
}

void PathWatch::Refresh() { m_refreshed = false; }

void PathWatch::Reset() {
    // (A forked child shares the parent's inotify instance: reading it would
    // take the parent's events. Closing its own descriptor is harmless; it
    // makes an instance of its own when it needs one.)
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -2;
    m_folders.clear();
    m_known.clear();
    m_refreshed = false;
}

void PathWatch::Drain() {
    alignas(inotify_event) char events[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, events, sizeof events);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN: nothing more
    }
    if (changed) {
        // Any change (or a lost event) forgets every identity; the folders
        // stay watched.
        m_known.clear();
    }
}

bool PathWatch::Check(const std::string& folder) {
    Folder& f = m_folders[folder];
    if (f.checked) return f.watched;
    f.checked = true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        f.watched = false;
        return false;
    }
    if (!f.watched || f.dev != st.st_dev || f.ino != st.st_ino) {
        // Not watched yet, or another folder at that path now.
        for (auto it = m_known.begin(); it != m_known.end();) {
            it = FolderOf(it->first) == folder ? m_known.erase(it) : std::next(it);
        }
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        // Identities are remembered only after the watch is in place, so
        // that every change after them shows as an event.
        f.watched = ::inotify_add_watch(m_fd, folder.c_str(), kChanges) >= 0;
        return false;
    }
    return true;
}

bool PathWatch::Known(const std::string& path, FileId* id) {
    if (m_fd == -2) m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return false;
    if (!m_refreshed) {
        m_refreshed = true;
        for (auto& [name, folder] : m_folders) folder.checked = false;
        Drain();
    }
    if (!Check(FolderOf(path))) return false;
    auto known = m_known.find(path);
    if (known == m_known.end()) return false;
    *id = known->second;
    return true;
}

void PathWatch::Remember(const std::string& path, const FileId& id) {
    if (m_fd < 0) return;
    auto folder = m_folders.find(FolderOf(path));
    if (folder == m_folders.end() || !folder->second.watched || !folder->second.checked) return;
    m_known[path] = id;
}

}  // namespace recman
