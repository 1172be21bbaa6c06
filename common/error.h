#pragma once

// The suite's errors: the base that ends a running command, and the failure of a file
// operation with its cause.

#include <stdexcept>
#include <string>

namespace velmora::common {

// The base of the suite's errors: a failure that ends the running command. Its message is meant
// for the user, so it names the file and the reason.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A failed file operation, thrown where it fails (the engine, the binary-file helpers, the
// file-system object) with what was being done, the path and the system's error number. Each
// front end words it from that data in its own language; `what()` is the English sentence the
// command line prints ("Cannot create /out/a.jmw: the name is too long."), with the path
// made printable.
class FileError : public Error {
  public:
    enum class Action {
        kOpen,
        kRead,
        kWrite,
        kShorten,
        kMeasure,
        kRemove,
        kCreate,        // a new file: its temporary name, or its final name
        kCreateFolder,  // a new folder
        kList,          // a folder's entries
        kSync,          // making written bytes or names durable
    };
    enum class Problem {
        kNoPath,      // no file was chosen
        kMissing,     // no such file (or a folder on the way is missing)
        kFolder,      // a folder where a file was expected
        kNotRegular,  // a device, a pipe or a socket
        kNoPermission,
        kReadOnly,     // the medium is mounted read-only
        kDiskFull,     // no space left, or a quota or size limit reached
        kBadPosition,  // a position below 1 or a negative length
        kExists,       // the name is taken
        kNameTooLong,  // the name, or the whole path, is longer than the file system allows
        kLink,         // a symbolic link where none may be followed
        kChanged,      // the file changed size while it was read
        kOther,        // any other system failure; see SystemCode()
    };
    FileError(Action action, Problem problem, std::string path, int systemCode = 0);
    // The failure of a system call: the problem is read from `systemCode` (errno).
    static FileError FromSystem(Action action, std::string path, int systemCode);

    Action FailedAction() const { return action_; }
    Problem Cause() const { return problem_; }
    const std::string& Path() const { return path_; }
    // errno of the failing call, 0 when the refusal is ours.
    int SystemCode() const { return systemCode_; }

  private:
    Action action_;
    Problem problem_;
    std::string path_;
    int systemCode_;
};

// The problem behind a system error number.
FileError::Problem ProblemOf(int systemCode);

// The reason behind a failed system call (`errno`), in the suite's own English words for the
// failures a user can act on, so messages do not depend on a library's wording.
std::string SystemReason(int error);

}  // namespace velmora::common
