/*
 * Builds the messages and classifications for file failures. FileError's constructor words its
 * message through Sentence, which uses Verb for the action and either SystemReason for a system
 * error number or Because for a problem of its own. ProblemOf sorts error numbers into Problem
 * kinds so callers can branch on the kind, while the message keeps the more exact system wording.
 * A sample message is "Cannot open <path>: permission denied.", with the path passed through
 * Printable.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/printable.h"

namespace velmora::common {

namespace {

using Action = FileError::Action;
using Problem = FileError::Problem;

const char* Verb(Action action) {
    switch (action) {
        case Action::kOpen:
            return "open";
        case Action::kRead:
            return "read";
        case Action::kWrite:
            return "write";
        case Action::kShorten:
            return "shorten";
        case Action::kMeasure:
            return "measure";
        case Action::kRemove:
            return "remove";
        case Action::kCreate:
            return "create";
        case Action::kCreateFolder:
            return "make the folder";
        case Action::kList:
            return "list";
        case Action::kSync:
            return "save to disk";
    }
    // Reached only for a value outside the listed actions.
    return "use";
}

// Our own refusals carry no system error number; they are worded from the problem alone.
std::string Because(Problem problem) {
    switch (problem) {
        case Problem::kNoPath:
            return "no file has been chosen";
        case Problem::kMissing:
            return "it does not exist";
        case Problem::kFolder:
            return "it is a folder";
        case Problem::kNotRegular:
            return "it is not a regular file";
        case Problem::kNoPermission:
            return "permission denied";
        case Problem::kReadOnly:
            return "the file system is read-only";
        case Problem::kDiskFull:
            return "the disk is full";
        case Problem::kBadPosition:
            return "positions start at 1";
        case Problem::kExists:
            return "the name is taken";
        case Problem::kNameTooLong:
            return "the name is too long";
        case Problem::kLink:
            return "it is a symbolic link";
        case Problem::kChanged:
            return "it became shorter while it was read";
        case Problem::kOther:
            break;
    }
    return "it cannot be used";
}

std::string Sentence(Action action, Problem problem, const std::string& path, int systemCode) {
    // With no path the action is left out and one fixed sentence is used.
    if (path.empty()) return "No file has been chosen.";
    std::string text = "Cannot ";
    text += Verb(action);
    text += ' ';
    text += Printable(path);
    text += ": ";
    // A system code is preferred, except for kLink: ELOOP from O_NOFOLLOW would otherwise read
    // "too many symbolic links".
    text +=
        systemCode != 0 && problem != Problem::kLink ? SystemReason(systemCode) : Because(problem);
    text += '.';
    return text;
}

}  // namespace

// The base is initialized first, so Sentence reads path before path_ moves it.
FileError::FileError(Action action, Problem problem, std::string path, int systemCode)
    : Error(Sentence(action, problem, path, systemCode)),
      action_(action),
      problem_(problem),
      path_(std::move(path)),
      systemCode_(systemCode) {}

FileError FileError::FromSystem(Action action, std::string path, int systemCode) {
    return FileError(action, ProblemOf(systemCode), std::move(path), systemCode);
}

// EFBIG counts as disk full, and ENXIO and ENODEV as not a regular file; anything unlisted is
// kOther.
FileError::Problem ProblemOf(int systemCode) {
    switch (systemCode) {
        case ENOENT:
        case ENOTDIR:
            return Problem::kMissing;
        case EISDIR:
            return Problem::kFolder;
        case EACCES:
        case EPERM:
            return Problem::kNoPermission;
        case EROFS:
            return Problem::kReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Problem::kDiskFull;
        case ENXIO:
        case ENODEV:
            return Problem::kNotRegular;
        case EEXIST:
            return Problem::kExists;
        case ENAMETOOLONG:
            return Problem::kNameTooLong;
        case ELOOP:
            return Problem::kLink;
        default:
            return Problem::kOther;
    }
}

std::string SystemReason(int error) {
    switch (error) {
        case ENOENT:
            return "it does not exist";
        case EACCES:
        case EPERM:
            return "permission denied";
        case ENOTDIR:
            return "a part of the path is not a folder";
        case EISDIR:
            return "it is a folder";
        case EEXIST:
            return "the name is taken";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EFBIG:
            return "the file would exceed the file-size limit";
        case EROFS:
            return "the file system is read-only";
        case ENAMETOOLONG:
            return "the name is too long";
        case ELOOP:
            return "too many symbolic links";
        case EIO:
            return "an input/output error occurred";
        case EINTR:
            return "interrupted";
        case EBUSY:
        case ETXTBSY:
            return "it is in use";
        case EMFILE:
        case ENFILE:
            return "too many files are open";
        case EMLINK:
            return "the folder holds too many entries";
        case EOPNOTSUPP:
            return "the file system does not support it";
        default: {
            // Rarer failures by the system's short name, which a search finds.
            const char* name = strerrorname_np(error);
            return std::string("the system refused it (") +
                   (name != nullptr ? name : "error " + std::to_string(error)) + ")";
        }
    }
}

}  // namespace velmora::common
