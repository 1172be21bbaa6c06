/*
 * Implements the block file calls on POSIX descriptors, using 1-based positions that are turned
 * into 0-based offsets at the pread and pwrite calls. Handle opens a path, checks that it is a
 * regular file and closes it on scope exit, so each block call opens and closes its file once.
 * ReadAt and WriteAt loop until the whole range is moved, retrying after EINTR. OpenBinaryFile
 * keeps a Handle's descriptor by releasing it. ReadPipeHead and ReadWholeFile open their files
 * directly, because they need different blocking and error rules.
 */
#include "common/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace velmora::common {

namespace {

using Action = FileError::Action;
using Problem = FileError::Problem;

[[noreturn]] void Fail(Action action, const std::string& path, int code) {
    throw FileError::FromSystem(action, path, code);
}

// A position of 0 or below is refused before any file is opened.
void CheckPosition(const std::string& path, Action action, std::int64_t position) {
    if (position < 1) throw FileError(action, Problem::kBadPosition, path);
}

// Opens for binary access and refuses what is not a regular file. O_NONBLOCK keeps a pipe from
// holding the window until a writer comes; it means nothing for regular files.
class Handle {
  public:
    Handle(const std::string& path, Access access) {
        if (path.empty()) throw FileError(Action::kOpen, Problem::kNoPath, path);
        int flags = O_CLOEXEC | O_NONBLOCK;
        // Only read-only access leaves out O_CREAT; mode 0644, reduced by the umask, applies only
        // to a newly created file.
        flags |= access == Access::kReadOnly ? O_RDONLY : (O_RDWR | O_CREAT);
        // With O_NOFOLLOW a link opens with ELOOP, which ProblemOf maps to kLink.
        if (access == Access::kOwnFile) flags |= O_NOFOLLOW;
        fd_ = ::open(path.c_str(), flags, 0644);
        if (fd_ < 0) Fail(Action::kOpen, path, errno);
        struct stat st {};
        // fstat on the open descriptor checks the object actually opened, not whatever the path
        // names later.
        if (::fstat(fd_, &st) != 0) {
            // errno is saved first because close may change it.
            const int code = errno;
            ::close(fd_);
            Fail(Action::kOpen, path, code);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd_);
            throw FileError(Action::kOpen,
                            S_ISDIR(st.st_mode) ? Problem::kFolder : Problem::kNotRegular, path);
        }
    }
    ~Handle() {
        if (fd_ >= 0) ::close(fd_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int Fd() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// Fills `buffer` from `offset`; stops early at the end of the file. Returns the bytes read.
std::size_t ReadAt(int fd, const std::string& path, std::uint8_t* buffer, std::size_t size,
                   std::int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, buffer + done, size - done,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(Action::kRead, path, errno);
        }
        // End of file: the rest of the buffer is left as the caller filled it.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void WriteAt(int fd, const std::string& path, const std::vector<std::uint8_t>& bytes,
             std::int64_t position) {
    CheckPosition(path, Action::kWrite, position);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(position - 1 + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(Action::kWrite, path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::vector<std::uint8_t> ReadBlock(const std::string& path, std::int64_t position,
                                    std::int64_t count, Access access) {
    CheckPosition(path, Action::kRead, position);
    if (count < 0) throw FileError(Action::kRead, Problem::kBadPosition, path);
    Handle file(path, access);
    // The buffer starts zeroed and ReadAt's count is ignored, so bytes past the end read as 0.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(count), 0);
    ReadAt(file.Fd(), path, buffer.data(), buffer.size(), position - 1);
    return buffer;
}

std::vector<std::uint8_t> ReadHead(const std::string& path, std::int64_t limit) {
    Handle file(path, Access::kReadOnly);
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0) Fail(Action::kMeasure, path, errno);
    // The size is clamped between 0 and limit: a 10-byte file with limit 4 gives 4 bytes, and a
    // negative limit gives none.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
        std::clamp<std::int64_t>(st.st_size, 0, std::max<std::int64_t>(limit, 0))));
    // A file that shrinks while it is read gives what it still holds.
    bytes.resize(ReadAt(file.Fd(), path, bytes.data(), bytes.size(), 0));
    return bytes;
}

std::vector<std::uint8_t> ReadPipeHead(const std::string& path, std::int64_t limit) {
    if (path.empty()) throw FileError(Action::kOpen, Problem::kNoPath, path);
    // Without O_NONBLOCK the open waits for a pipe's writer, and there is no regular-file check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(Action::kOpen, path, errno);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // EINTR is not retried here, so an interrupted read throws a kRead error.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            Fail(Action::kRead, path, code);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

void WriteBlock(const std::string& path, std::int64_t position,
                const std::vector<std::uint8_t>& bytes, Access access) {
    CheckPosition(path, Action::kWrite, position);
    // kReadOnly is raised to kReadWrite, since writing needs write access.
    Handle file(path, access == Access::kReadOnly ? Access::kReadWrite : access);
    WriteAt(file.Fd(), path, bytes, position);
}

std::int64_t FileLength(const std::string& path) {
    if (path.empty()) throw FileError(Action::kMeasure, Problem::kNoPath, path);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is measured as that file.
    if (::stat(path.c_str(), &st) != 0) Fail(Action::kMeasure, path, errno);
    if (!S_ISREG(st.st_mode)) {
        throw FileError(Action::kMeasure,
                        S_ISDIR(st.st_mode) ? Problem::kFolder : Problem::kNotRegular, path);
    }
    return static_cast<std::int64_t>(st.st_size);
}

void RemoveFile(const std::string& path) {
    if (path.empty()) throw FileError(Action::kRemove, Problem::kNoPath, path);
    // ENOENT counts as success, so removing twice does not fail.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail(Action::kRemove, path, errno);
}

OpenBinaryFile::OpenBinaryFile(const std::string& path) : path_(path) {
    // The temporary Handle does the opening checks; Release keeps its descriptor open after the
    // Handle is destroyed.
    fd_ = Handle(path, Access::kReadWrite).Release();
}

OpenBinaryFile::~OpenBinaryFile() {
    ::close(fd_);
}

std::int64_t OpenBinaryFile::Length() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail(Action::kMeasure, path_, errno);
    return static_cast<std::int64_t>(st.st_size);
}

void OpenBinaryFile::Write(std::int64_t position, const std::vector<std::uint8_t>& bytes) {
    WriteAt(fd_, path_, bytes, position);
}

void OpenBinaryFile::Shorten(std::int64_t length) {
    // Retried on EINTR; any other failure throws kShorten.
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) Fail(Action::kShorten, path_, errno);
    }
}

WholeFile ReadWholeFile(const std::string& path, std::int64_t limit) {
    WholeFile file;
    // O_NONBLOCK keeps a FIFO open from waiting; an empty path is not opened at all.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // With an empty path errno is not from this call, so the path.empty() test decides
        // kMissing.
        file.status = errno == ENOENT || errno == ENOTDIR || path.empty()
                          ? WholeFile::Status::kMissing
                          : WholeFile::Status::kUnreadable;
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.status = WholeFile::Status::kUnreadable;
        return file;
    }
    // Size is checked before reading, so an over-limit file returns no bytes.
    if (st.st_size > limit) {
        ::close(fd);
        file.status = WholeFile::Status::kTooLarge;
        return file;
    }
    file.status = WholeFile::Status::kRead;
    file.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t n = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            file.status = WholeFile::Status::kUnreadable;
            break;
        }
        if (n == 0) break;  // shortened while we read: keep what was there
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A read error leaves bytes empty rather than partly filled.
    file.bytes.resize(file.status == WholeFile::Status::kRead ? done : 0);
    return file;
}

}  // namespace velmora::common
