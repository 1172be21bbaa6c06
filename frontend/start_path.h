#pragma once

// A path handed to Velmora from outside (its command line, a file manager, a drop on the
// window), looked at before the window selects it as the source.

#include <string>

namespace velmora::frontend {

struct StartPath {
    enum class Kind { kFile, kFolder, kUnusable };
    Kind kind = Kind::kUnusable;
    std::string folder;  // the file's folder, or the folder itself; absolute, ending in "/"
    std::string name;    // a file's bare name
    std::string notice;  // kUnusable: the window's one notice, naming the path and why
};

// Looks at `given` (the file system's bytes; a relative path is taken from `currentFolder`):
// a regular file that can be read (a link to one counts as the file), a folder whose entries can
// be read, or neither. Nothing waits: a pipe is refused without being opened for long.
StartPath ExamineStartPath(const std::string& given, const std::string& currentFolder);

}  // namespace velmora::frontend
