#include "frontend/core/new_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/error.h"

namespace velmora::frontend::FSmdcl {

unsigned FolderMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0777;
    return st.st_mode & 0777;
}

void MakeNewFolder(const NewFolder& folder) {
    if (::mkdir(folder.path.c_str(), static_cast<mode_t>((folder.sourceMode | 0700) & 0777)) != 0) {
        throw common::FileError::FromSystem(common::FileError::Action::kCreateFolder, folder.path,
                                            errno);
    }
}

void GiveFinalModes(const std::vector<NewFolder>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        struct stat st {};
        if (::lstat(it->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        // Made as (source | owner's rwx) less the umask: the owner's bits the source lacks are
        // the only ones to take back; the umask already narrowed the rest.
        const mode_t now = st.st_mode & 0777;
        const mode_t final = now & static_cast<mode_t>(it->sourceMode | 0077);
        if (final != now) ::chmod(it->path.c_str(), final);
    }
}

void RemoveEmptyFolders(const std::vector<NewFolder>& made) {
    // rmdir refuses a folder that holds anything, which is the test of emptiness wanted here.
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->path.c_str());
}

}  // namespace velmora::frontend::FSmdcl
