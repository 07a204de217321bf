// Which paths surely still name the file they named when last identified,
// so that opening a file again need not look it up: a path's identity
// holds until an entry of its folder is created, removed, renamed or
// rewritten (inotify), or the folder at the folder's path is another one.
// Changes are looked for at Refresh only: between two Refresh calls a
// remembered identity is trusted. The caller remembers only identities
// that follow their folder (Backend::IdentityFollowsFolder).
#ifndef TARVEL_PLATFORM_RECMAN_PATHWATCH_H
#define TARVEL_PLATFORM_RECMAN_PATHWATCH_H

#include <sys/types.h>

#include <map>
#include <string>

#include "platform/recman/Backend.h"

namespace recman {

class PathWatch {
  public:
    PathWatch() = default;
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // Looks for changes anew: the next Known of each folder checks it.
    void Refresh();
    // The identity remembered for path, when nothing may have changed it.
    bool Known(const std::string& path, FileId* id);
    void Remember(const std::string& path, const FileId& id);
    // Forgets everything (also what a forked child inherited).
    void Reset();

  private:
    struct Folder {
        dev_t dev = 0;
        ino_t ino = 0;
        bool checked = false;  // since the last Refresh
        bool watched = false;
    };

    // Whether the folder of path is watched and still the one at its path.
    bool Check(const std::string& folder);
    void Drain();

    int m_fd = -2;  // the inotify instance; -2 not made yet, -1 none to be had
    bool m_refreshed = false;
    std::map<std::string, Folder> m_folders;  // by the folder part of paths
    std::map<std::string, FileId> m_known;    // by path
};

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_PATHWATCH_H
