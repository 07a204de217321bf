// Which paths surely still name the file they named when last identified,
// so that opening a file again need not look it up: a path's identity
// holds until an entry of its folder is created, removed, renamed or
// rewritten, or the folder at the folder's path is another one. The
// changes are told by the read cache's inotify instance (ReadCache.h: one
// instance, read once per read scope, serves both). Changes are looked for
// at Refresh only: between two Refresh calls a remembered identity is
// trusted. The caller remembers only identities that follow their folder
// (Backend::IdentityFollowsFolder). One thread uses an instance.
#ifndef TARVEL_PLATFORM_RECMAN_PATHWATCH_H
#define TARVEL_PLATFORM_RECMAN_PATHWATCH_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/recman/Backend.h"

namespace recman {

class PathWatch {
    struct Folder;

  public:
    // That a path named a file, as Known would tell it: it holds while the
    // path's remembered identity stays (Holds). Empty: proves nothing.
    class Proof {
      public:
        bool Empty() const { return m_epoch == 0; }

      private:
        friend class PathWatch;
        Folder* m_folder = nullptr;
        uint64_t m_epoch = 0;  // PathWatch::m_epoch when made
    };

    // Looks for changes anew (after ReadCache::Poll): the next Known of
    // each folder checks it.
    void Refresh() { m_refreshed = false; }
    // The identity remembered for path, when nothing may have changed it.
    bool Known(const std::string& path, FileId* id);
    void Remember(const std::string& path, const FileId& id);
    // A proof that path names the file id, when its remembered identity is
    // id; else an empty one.
    Proof ProofOf(const std::string& path, const FileId& id) const;
    // Whether Known would still give the identity proof was made from: the
    // check Known makes, without looking the path up. False for an empty proof.
    bool Holds(const Proof& proof);
    // Forgets everything (also what a forked child inherited).
    void Reset();

  private:
    struct Folder {
        std::string path;
        dev_t dev = 0;
        ino_t ino = 0;
        bool checked = false;  // since the last Refresh
        bool watched = false;
    };
    struct Identity {
        FileId id;
        Folder* folder = nullptr;
    };

    // Whether folder is watched and still the one at its path; when it is
    // not, its paths' identities go.
    bool Check(Folder& folder);
    // The first Known or Holds after Refresh: every folder to be checked
    // again, every identity forgotten when a name changed anywhere.
    void RefreshIfDue();
    // Forgets the identities pick chooses (every one without).
    template <class Pick>
    void Forget(Pick&& pick);
    // The folder of path, made when first seen.
    Folder& FolderOfPath(const std::string& path);

    bool m_refreshed = false;
    uint64_t m_changes = 0;  // the read cache's name changes last seen
    // Counts the times identities were forgotten: a proof made since the
    // last time still holds (for a folder that passes its check).
    uint64_t m_epoch = 1;
    // By the folder part of paths (a node's place never changes).
    std::unordered_map<std::string, Folder> m_folders;
    std::unordered_map<std::string, Identity> m_known;  // by path
};

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_PATHWATCH_H
