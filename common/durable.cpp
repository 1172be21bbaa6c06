#include "common/durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/error.h"

namespace velmora::common {

namespace {

SyncSeam::Observer observer;
bool skipSyncs = false;

bool Observed(SyncKind kind, const std::string& path) {
    if (observer) observer(kind, path);
    return !skipSyncs;
}

}  // namespace

void SyncData(int fd, const std::string& path) {
    if (!Observed(SyncKind::kData, path)) return;
    while (::fdatasync(fd) != 0) {
        if (errno == EINTR) continue;
        // A file system that cannot sync (some virtual ones) has nothing to make durable.
        if (errno == EINVAL || errno == EROFS) return;
        throw FileError::FromSystem(FileError::Action::kSync, path, errno);
    }
}

void SyncFolder(const std::string& folder) {
    if (!Observed(SyncKind::kFolder, folder)) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError::FromSystem(FileError::Action::kSync, folder, errno);
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        if (errno != EINVAL && errno != EROFS) error = errno;
        break;
    }
    ::close(fd);
    if (error != 0) throw FileError::FromSystem(FileError::Action::kSync, folder, error);
}

void WrittenFolders::Add(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
    } else {
        folder.resize(slash == 0 ? 1 : slash);
    }
    folders_.insert(folder);
}

void WrittenFolders::SyncAll() const {
    for (const std::string& folder : folders_) SyncFolder(folder);
}

SyncSeam::SyncSeam(Observer o, bool skip) {
    observer = std::move(o);
    skipSyncs = skip;
}

SyncSeam::~SyncSeam() {
    observer = nullptr;
    skipSyncs = false;
}

}  // namespace velmora::common
