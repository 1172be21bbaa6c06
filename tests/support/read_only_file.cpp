/*
 * Pairs permission bits with the Linux immutable inode flag, read and written through
 * FS_IOC_GETFLAGS and FS_IOC_SETFLAGS.
 */
#include "tests/support/read_only_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {

bool MakeReadOnly(const std::string& path) {
    if (::chmod(path.c_str(), 0444) != 0) return false;
    // Write permission is already gone, which is enough unless running as root; only root goes on
    // to set the flag.
    if (::geteuid() != 0) return true;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The comma expression sets the bit only after the read succeeds, then writes it back. done is
    // true only when both ioctls succeed, and the chmod stays in place either way.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    return done;
}

void Writable(const std::string& path) {
    ClearImmutable(path);
    ::chmod(path.c_str(), 0644);
}

void ClearImmutable(const std::string& path) {
    // O_NONBLOCK and O_NOFOLLOW: never wait on a special file, never act on a link's target.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

}  // namespace velmora::test
