/*
 * Creates a target file under a hidden, randomly suffixed name in the target's folder, writes and
 * syncs its bytes, then publishes it under the first free name a namer gives. Publishing uses a
 * hard link, or a rename that refuses to replace where links fail with a "not supported" kind of
 * error. Until `Publish` succeeds, the destructor unlinks the temporary file and reports that
 * through `removed_`. `Publish` closes the descriptor, so it comes after every `Write` and `Sync`.
 * `LinkFailureSeam` sets a process-wide error that every link step reports instead of calling
 * `link`.
 */
#include "engine/target_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

#include "common/durable.h"
#include "common/error.h"

namespace velmora::engine {

namespace {

using common::FileError;

[[noreturn]] void Fail(FileError::Action action, const std::filesystem::path& path, int error) {
    throw FileError::FromSystem(action, path.string(), error);
}

std::string RandomSuffix() {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Seeded once per thread, so targets created on different threads share no generator state.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix += kDigits[generator() % 36];
    return suffix;
}

// The error a LinkFailureSeam makes every link report; 0 while none lives.
std::atomic<int> forcedLinkError{0};

// Gives `temporary` the name `final` unless that name exists. A hard link does it on every
// POSIX file system that has links; where there are none, a rename that refuses to replace.
int LinkWithoutReplace(const std::filesystem::path& temporary, const std::filesystem::path& final) {
    // While a seam lives, `link` is never called and its error stands in for the errno `link`
    // would have set.
    const int forced = forcedLinkError.load();
    if (forced == 0 && ::link(temporary.c_str(), final.c_str()) == 0) return 0;
    const int error = forced != 0 ? forced : errno;
    // Only errors that mean "no hard links here" fall back to the rename; any other, EEXIST
    // included, goes back to `Publish` as it is.
    if (error != EPERM && error != ENOTSUP && error != EOPNOTSUPP && error != EMLINK) return error;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) == 0) {
        // -1 tells `Publish` that the rename has already moved the file, so there is no temporary
        // name left to unlink.
        return -1;  // the temporary name is gone already
    }
    // EINVAL or ENOSYS means the no-replace rename is unavailable, so the link's own error is
    // reported; otherwise the rename's errno is, e.g. EEXIST.
    return errno == EINVAL || errno == ENOSYS ? error : errno;
}

}  // namespace

LinkFailureSeam::LinkFailureSeam(int error) {
    forcedLinkError = error;
}

LinkFailureSeam::~LinkFailureSeam() {
    forcedLinkError = 0;
}

TargetFile::TargetFile(const std::filesystem::path& shown, unsigned mode,
                       std::function<void()> removed)
    : shown_(shown), removed_(std::move(removed)) {
    const std::filesystem::path folder = shown.parent_path();
    const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
    // Each EEXIST draws a fresh suffix; the attempt numbered 100 gives up, so there are at most
    // 101 opens.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = base / (kTemporaryPrefix + RandomSuffix());
        // The kernel applies the umask to `mode`: never wider than the user allows.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     static_cast<mode_t>(mode & 0777));
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            temporary_.clear();
            Fail(FileError::Action::kCreate, shown_, error);
        }
    }
}

TargetFile::~TargetFile() {
    if (fd_ >= 0) ::close(fd_);
    // The removal callback runs only when this object actually unlinked its own unpublished file.
    if (!linked_ && !temporary_.empty() && ::unlink(temporary_.c_str()) == 0 && removed_) {
        removed_();
    }
}

void TargetFile::StartWriteBack() {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

TargetFile::TargetFile(TargetFile&& other) noexcept
    : shown_(std::move(other.shown_)),
      temporary_(std::move(other.temporary_)),
      removed_(std::move(other.removed_)),
      fd_(other.fd_),
      linked_(other.linked_),
      synced_(other.synced_) {
    // An empty temporary path and fd -1 make the moved-from object's destructor neither close nor
    // unlink anything.
    other.fd_ = -1;
    other.temporary_.clear();
}

void TargetFile::Write(std::span<const std::uint8_t> bytes) {
    synced_ = false;
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that reports 0 bytes would loop for ever, so it counts as a full disk.
        if (n <= 0) Fail(FileError::Action::kWrite, shown_, n < 0 ? errno : ENOSPC);
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void TargetFile::Close() {
    const int fd = fd_;
    // The descriptor is cleared first, so a failed close is never retried by the destructor.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail(FileError::Action::kWrite, shown_, errno);
}

void TargetFile::Sync() {
    common::SyncData(fd_, shown_.string());
    synced_ = true;
}

std::vector<std::exception_ptr> TargetFile::SyncTogether(const std::vector<TargetFile*>& targets) {
    std::vector<std::exception_ptr> errors(targets.size());
    std::vector<int> fds;
    std::vector<std::string> paths;
    for (const TargetFile* target : targets) {
        fds.push_back(target->fd_);
        paths.push_back(target->shown_.string());
    }
    try {
        common::SyncDataTogether(fds, paths);
        // The flags are set only after the combined sync succeeds; otherwise each target's own
        // `Sync` sets its flag.
        for (TargetFile* target : targets) target->synced_ = true;
    } catch (const common::FileError&) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            try {
                targets[i]->Sync();
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    }
    return errors;
}

std::filesystem::path TargetFile::Publish(const TargetNamer& namer) {
    // The bytes reach the disk before the name does: a power loss may then cost the name, but
    // never leaves it over bytes that were not written.
    if (!synced_) Sync();
    Close();
    std::set<std::string> taken;
    for (;;) {
        const std::filesystem::path final = namer(taken);
        // A namer that returns a taken path would loop for ever, so that case fails with EEXIST.
        if (taken.count(final.string()) != 0) Fail(FileError::Action::kCreate, final, EEXIST);
        const int error = LinkWithoutReplace(temporary_, final);
        if (error == EEXIST) {
            taken.insert(final.string());
            continue;
        }
        if (error > 0) Fail(FileError::Action::kCreate, final, error);
        // After a hard link both names point to the file; the hidden one is dropped, and `linked_`
        // stops the destructor from trying again.
        if (error == 0) ::unlink(temporary_.c_str());
        linked_ = true;
        return final;
    }
}

}  // namespace velmora::engine
