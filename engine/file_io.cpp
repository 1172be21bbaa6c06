#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/error.h"

namespace velmora::engine {

static_assert(sizeof(long) >= 8, "file offsets of 2 GiB and more need a 64-bit long");

namespace {

using common::FileError;

[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
    throw FileError::FromSystem(FileError::Action::kRead, path.string(), error);
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    // One open, one stat for the size and the permission bits, and unbuffered reads of
    // whole blocks: a job of many small files pays for every system call. O_NONBLOCK keeps
    // the open from waiting on a FIFO, which is refused like every other non-regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail(path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(
            FileError::Action::kRead,
            S_ISDIR(st.st_mode) ? FileError::Problem::kFolder : FileError::Problem::kNotRegular,
            path.string());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<std::int64_t>(st.st_size);
    mode_ = static_cast<unsigned>(st.st_mode & 0777);
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        Fail(path, error);
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

InputFile::~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

std::int64_t InputFile::CurrentSize() const {
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

void InputFile::ReadExactly(std::int64_t offset, std::int64_t count,
                            std::vector<std::uint8_t>& buffer) {
    buffer.resize(static_cast<std::size_t>(count));
    if (count == 0) return;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) Fail(path_, errno);
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file_);
    if (got != buffer.size()) {
        if (std::ferror(file_)) Fail(path_, errno);
        throw FileError(FileError::Action::kRead, FileError::Problem::kChanged, path_.string());
    }
}

}  // namespace velmora::engine
