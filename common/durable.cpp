/*
 * Wraps fdatasync, syncfs and folder fsync, passing each request first through a process-wide
 * observer and skip flag that SyncSeam sets and clears. Every sync that is observed may be
 * skipped. WrittenFolders collects parent folders without duplicates so that each is synced once
 * through SyncFolder.
 */
#include "common/durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/error.h"
#include "common/paths.h"

namespace velmora::common {

namespace {

SyncSeam::Observer observer;
bool skipSyncs = false;

// The observer is told even when the sync is skipped.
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

void SyncDataTogether(const std::vector<int>& fds, const std::vector<std::string>& paths) {
    bool sync = false;
    // Observed stands first in the expression so that it is called for every path; `sync ||
    // Observed(...)` would stop calling it after the first true.
    for (const std::string& path : paths) sync = Observed(SyncKind::kData, path) || sync;
    if (!sync) return;
    // syncfs runs once per device: three files on one file system and one on another give two
    // calls.
    std::set<dev_t> done;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        struct stat st {};
        if (::fstat(fds[i], &st) != 0)
            throw FileError::FromSystem(FileError::Action::kSync, paths[i], errno);
        if (!done.insert(st.st_dev).second) continue;
        if (::syncfs(fds[i]) != 0)
            throw FileError::FromSystem(FileError::Action::kSync, paths[i], errno);
    }
}

void SyncFolder(const std::string& folder) {
    if (!Observed(SyncKind::kFolder, folder)) return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError::FromSystem(FileError::Action::kSync, folder, errno);
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // The error is kept so the descriptor is closed before throwing.
        if (errno != EINVAL && errno != EROFS) error = errno;
        break;
    }
    ::close(fd);
    if (error != 0) throw FileError::FromSystem(FileError::Action::kSync, folder, error);
}

void WrittenFolders::Add(const std::string& path) {
    std::string folder = ParentFolder(path);
    // Drops the trailing separator that ParentFolder leaves, giving "a/b" and "."; a lone "/" is
    // kept, and the set removes duplicates.
    if (folder.size() > 1) folder.pop_back();  // "a/b" and ".", as the folder is opened
    folders_.insert(std::move(folder));
}

void WrittenFolders::SyncAll() const {
    for (const std::string& folder : folders_) SyncFolder(folder);
}

// Overwrites the globals; the destructor resets them to the defaults, not to earlier values.
SyncSeam::SyncSeam(Observer o, bool skip) {
    observer = std::move(o);
    skipSyncs = skip;
}

SyncSeam::~SyncSeam() {
    observer = nullptr;
    skipSyncs = false;
}

}  // namespace velmora::common
