#pragma once

// The target of a file operation: written under a hidden name, then named without replacing
// anything.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace velmora::engine {

// What a cancelled file operation does with its unfinished target: the window program keeps
// it under the target's name, the command line removes it.
enum class OnCancel { kKeepPartial, kRemovePartial };

// Names the target of a file operation. It is called with the paths found taken so far (none
// on the first call) and returns the next path to try; it must never return a taken one.
using TargetNamer = std::function<std::filesystem::path(const std::set<std::string>& taken)>;

class TargetFile;

// How a file operation places its target.
struct TargetChoice {
    TargetNamer Namer;
    OnCancel Cancel = OnCancel::kRemovePartial;
    // Told when an unfinished target was removed (a cancel, or an error once it was created),
    // so a caller can say how many; may be empty.
    std::function<void()> Removed;
    // When set, a complete target is handed over here instead of being published by the file
    // operation, which returns what this returns. The receiver publishes it later, on any
    // thread (so that the disk's sync need not hold up the next file); dropped unpublished,
    // it is removed.
    std::function<std::filesystem::path(TargetFile&& complete)> HandOver;
};

// The target of a file operation while it is written. It lives under a hidden temporary name
// in the target's folder, so no stop of the program (a signal, a full disk, a power loss)
// leaves a file under the final name that looks finished and is not: `Publish` syncs its bytes
// to the disk, then links it under its final name without ever replacing an existing file;
// until then the destructor removes it again. The final name itself is durable once the
// caller syncs the folder (common::WrittenFolders), before it reports the job done.
class TargetFile {
  public:
    static constexpr const char* kTemporaryPrefix = ".velmora-unfinished-";

    // Creates the temporary file in the folder of `shown` (the name the target is expected to
    // get, used in messages) with the permission bits `mode`, which the umask narrows further.
    TargetFile(const std::filesystem::path& shown, unsigned mode,
               std::function<void()> removed = {});
    ~TargetFile();
    TargetFile(TargetFile&& other) noexcept;
    TargetFile& operator=(TargetFile&&) = delete;
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes);
    // Syncs the bytes written so far to the disk.
    void Sync();
    // Syncs several targets' bytes at once (common::SyncDataTogether); when that fails, each
    // is synced on its own, so an error names the file it belongs to. Returns each target's
    // error, or null where it was synced.
    static std::vector<std::exception_ptr> SyncTogether(const std::vector<TargetFile*>& targets);
    // Starts writing the bytes to the disk without waiting, so a later Sync has less to wait
    // for.
    void StartWriteBack();
    // Syncs the file (unless Sync came after the last write), closes it and links it under
    // the first path `namer` gives that is not taken; a taken one (by a file, a folder, a
    // dangling link, another program a moment ago) moves on to the next. Returns the final
    // path.
    std::filesystem::path Publish(const TargetNamer& namer);
    const std::filesystem::path& TemporaryPath() const { return temporary_; }

  private:
    void Close();

    std::filesystem::path shown_;
    std::filesystem::path temporary_;
    std::function<void()> removed_;
    int fd_ = -1;
    bool linked_ = false;
    bool synced_ = false;
};

// Makes every link step report `error` while it lives, as a file system without hard links
// does, so that tests reach the rename that stands in for the link there. One at a time.
class LinkFailureSeam {
  public:
    explicit LinkFailureSeam(int error);
    ~LinkFailureSeam();
    LinkFailureSeam(const LinkFailureSeam&) = delete;
    LinkFailureSeam& operator=(const LinkFailureSeam&) = delete;
};

}  // namespace velmora::engine
