#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/error.h"

namespace velmora::common {

// Binary file access as the tools and Velmora's windows use it. Each call opens the file, moves
// one block and closes it again, so no handler leaves a file open. Positions are 1-based
// (position 1 is the first byte) and 64-bit. Only regular files are accepted: a folder, a
// device or a pipe is refused without waiting on it. Failures throw FileError (common/error.h).

// How a block call opens its file. kReadWrite is the classic binary access: reading and
// writing, a missing file created empty. kReadOnly never creates a file and works on read-only
// media and on files without write permission: the readers use it. kOwnFile is kReadWrite for
// a program's own data file in a folder others may write: a symbolic link in its place is
// refused (FileError of Problem::kLink), never followed, so nobody can plant a link there that
// makes the program write into another of the user's files or create a file elsewhere.
enum class Access { kReadWrite, kReadOnly, kOwnFile };

// Reads `count` bytes starting at `position`. Bytes past the end of the file are 0.
std::vector<std::uint8_t> ReadBlock(const std::string& path, std::int64_t position,
                                    std::int64_t count, Access access = Access::kReadWrite);

// Reads the first bytes of an existing file, at most `limit` of them (the file's length when it
// is shorter), opened for reading only.
std::vector<std::uint8_t> ReadHead(const std::string& path, std::int64_t limit);

// The first bytes of a pipe, at most `limit`: read until its writer closes it or the limit is
// reached. It waits for a writer, so only callers that can be interrupted (the command line,
// with `--password-file <(...)`) use it. An interrupted wait is a FileError of kRead.
std::vector<std::uint8_t> ReadPipeHead(const std::string& path, std::int64_t limit);

// Writes `bytes` starting at `position`. Never shortens the file; a gap between the old end
// and `position` reads as zeros afterwards.
void WriteBlock(const std::string& path, std::int64_t position,
                const std::vector<std::uint8_t>& bytes, Access access = Access::kReadWrite);

// Length of an existing file in bytes; throws FileError when the path is not a file.
std::int64_t FileLength(const std::string& path);

// Deletes a file; a file that is already gone is no failure.
void RemoveFile(const std::string& path);

// One file held open for binary access (reading and writing, a missing file created) across
// several block writes, for an operation that must open and close its file once. Closed by the
// destructor.
class OpenBinaryFile {
  public:
    explicit OpenBinaryFile(const std::string& path);
    ~OpenBinaryFile();
    OpenBinaryFile(const OpenBinaryFile&) = delete;
    OpenBinaryFile& operator=(const OpenBinaryFile&) = delete;

    // The file's length now.
    std::int64_t Length() const;
    void Write(std::int64_t position, const std::vector<std::uint8_t>& bytes);
    // Cuts the file to `length` bytes (used to undo an unfinished append).
    void Shorten(std::int64_t length);
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
};

// A whole file read for reading only: a missing file is not created and a read-only one (an
// installed file, or a link to one) can be read. Files longer than the limit are not read, and
// a pipe or device of that name is refused without waiting on it.
struct WholeFile {
    enum class Status { kRead, kMissing, kUnreadable, kTooLarge };
    Status status = Status::kMissing;
    std::vector<std::uint8_t> bytes;
};
WholeFile ReadWholeFile(const std::string& path, std::int64_t limit);

}  // namespace velmora::common
