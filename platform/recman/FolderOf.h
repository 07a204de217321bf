// The folder part of a path, as the file system resolves it: "." for a bare
// name, "/" for a name at the root, else everything before the last slash.
#ifndef TARVEL_PLATFORM_RECMAN_FOLDEROF_H
#define TARVEL_PLATFORM_RECMAN_FOLDEROF_H

#include <string>

namespace recman {

inline std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace recman

#endif  // TARVEL_PLATFORM_RECMAN_FOLDEROF_H
