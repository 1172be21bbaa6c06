/*
 * Decides what a path handed in from outside is: a readable regular file, split into folder and
 * name, a listable folder, or unusable with one notice. ExamineStartPath makes the path absolute,
 * classifies it with stat, then proves access by opening and closing it at once; every refusal
 * goes through Unusable, whose reason comes from texts::ReasonOf.
 */
#include "frontend/start_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "common/error.h"
#include "common/paths.h"
#include "frontend/texts.h"

namespace velmora::frontend {

namespace {

using common::FileError;

// kind keeps its default kUnusable; only notice is filled.
StartPath Unusable(const std::string& path, const FileError& error) {
    StartPath start;
    start.notice = texts::StartPathUnusable(path, texts::ReasonOf(error));
    return start;
}

}  // namespace

StartPath ExamineStartPath(const std::string& given, const std::string& currentFolder) {
    if (given.empty()) {
        return Unusable(
            given, FileError(FileError::Action::kOpen, FileError::Problem::kMissing, "(empty)"));
    }
    const std::string path =
        given.front() == '/' ? given : common::WithSlash(currentFolder) + given;
    struct stat st {};
    // stat follows symbolic links, so a link to a file or folder is judged by its target.
    if (::stat(path.c_str(), &st) != 0) {
        return Unusable(path, FileError::FromSystem(FileError::Action::kOpen, path, errno));
    }
    StartPath start;
    if (S_ISDIR(st.st_mode)) {
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) {
            return Unusable(path, FileError::FromSystem(FileError::Action::kList, path, errno));
        }
        ::closedir(dir);
        start.kind = StartPath::Kind::kFolder;
        start.folder = common::WithSlash(path);
        return start;
    }
    if (!S_ISREG(st.st_mode)) {
        return Unusable(path,
                        FileError(FileError::Action::kOpen, FileError::Problem::kNotRegular, path));
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Unusable(path, FileError::FromSystem(FileError::Action::kOpen, path, errno));
    }
    ::close(fd);
    const std::filesystem::path p(path);
    start.kind = StartPath::Kind::kFile;
    start.folder = common::WithSlash(p.parent_path().string());
    start.name = p.filename().string();
    return start;
}

}  // namespace velmora::frontend
