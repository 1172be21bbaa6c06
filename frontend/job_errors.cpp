/*
 * Checks a job's inputs before it starts and turns each failure into a JobError with the window's
 * text. A source file must open for reading now and be a regular file. Target and source folders
 * must exist, and the source folder must also open for listing. Nothing is read or changed, and
 * each opened handle is closed again.
 */
#include "frontend/job_errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frontend/texts.h"

namespace velmora::frontend {

namespace {

using common::FileError;

// Why `path` cannot be opened for reading as a regular file, or nothing. O_NONBLOCK keeps the
// open from waiting on a pipe, which the window refuses rather than waits for.
bool ReadableFileProblem(const std::string& path, FileError& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = FileError::FromSystem(FileError::Action::kOpen, path, errno);
        return true;
    }
    struct stat st {};
    // errno is taken before close, which may overwrite it.
    const int error = ::fstat(fd, &st) != 0 ? errno : 0;
    ::close(fd);
    if (error != 0) {
        problem = FileError::FromSystem(FileError::Action::kOpen, path, error);
        return true;
    }
    // The type comes from the opened descriptor, so it is that of the file actually opened.
    if (S_ISREG(st.st_mode)) return false;
    problem = FileError(
        FileError::Action::kOpen,
        S_ISDIR(st.st_mode) ? FileError::Problem::kFolder : FileError::Problem::kNotRegular, path);
    return true;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void CheckSourceFile(const std::string& path) {
    if (path.empty()) throw JobError(texts::NoSourceChosen());
    FileError problem(FileError::Action::kOpen, FileError::Problem::kOther, path);
    if (!ReadableFileProblem(path, problem)) return;
    // A missing source gets its own message; any other cause is quoted as the reason.
    if (problem.Cause() == FileError::Problem::kMissing) throw JobError(texts::SourceMissing(path));
    throw JobError(texts::SourceUnreadable(path, texts::ReasonOf(problem)));
}

void CheckTargetFolder(const std::string& folder) {
    if (!IsFolder(folder)) throw JobError(texts::TargetFolderMissing(folder));
}

void CheckSourceFolder(const std::string& folder) {
    if (!IsFolder(folder)) throw JobError(texts::SourceFolderMissing(folder));
    // Opening it shows the entries can be read; it is closed at once.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        throw JobError(texts::FolderUnlistable(
            folder,
            texts::ReasonOf(FileError::FromSystem(FileError::Action::kList, folder, errno))));
    }
    ::closedir(dir);
}

}  // namespace velmora::frontend
