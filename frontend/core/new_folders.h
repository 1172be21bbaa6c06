#pragma once

// Folders a job makes in its target tree: made with their source folder's permission bits, given
// their final bits once their files are written, and taken away again when the job fails and
// leaves them empty.

#include <string>
#include <vector>

namespace velmora::frontend::FSmdcl {

// A target folder the job makes, and the permission bits of the source folder it mirrors.
struct NewFolder {
    std::string path;  // ends in "/"
    unsigned sourceMode = 0777;
};

// The permission bits (rwx for user, group and others) of the folder `path`; 0777 when it
// cannot be read, so a new folder then gets what the umask allows, as it would without a source.
unsigned FolderMode(const std::string& path);

// Makes `folder.path` (its parent exists) with the source's bits, narrowed by the umask. The
// owner keeps write and search permission until `GiveFinalModes`, so the job can fill it even
// when the source is read-only. Throws common::FileError.
void MakeNewFolder(const NewFolder& folder);

// Gives every folder in `made` the bits it would have got at once: the source's, narrowed by the
// umask. Innermost first, so taking the owner's rights away from a folder never comes before its
// subfolders. Folders that are gone are passed over.
void GiveFinalModes(const std::vector<NewFolder>& made);

// Removes the folders of `made` that are empty, innermost first; the others stay.
void RemoveEmptyFolders(const std::vector<NewFolder>& made);

}  // namespace velmora::frontend::FSmdcl
