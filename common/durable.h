#pragma once

// Making what a job wrote durable: a new file's bytes before it gets its name, and the new
// names in their folders before the job says it is done, so a power loss can leave hidden
// temporary files behind but never a finished-looking name over missing bytes, nor lose a file
// the user was told is there.

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace velmora::common {

// Flushes the data of the open file `fd` to the disk. `path` names it in the error.
void SyncData(int fd, const std::string& path);
// Flushes the data of several open files at once (`paths` name them, in the same order): one
// sync of each file system they are on, which writes back everything it holds unwritten and
// commits its journal once for all of them. Where new files come many at a time, that is far
// cheaper than a sync of each (one journal commit each); the price is that it also waits for
// whatever else that file system had to write.
void SyncDataTogether(const std::vector<int>& fds, const std::vector<std::string>& paths);
// Flushes the entries of `folder`: names made in it survive a power loss.
void SyncFolder(const std::string& folder);

// The folders a job made new names in, each synced once when the job is done. Not for use by
// several threads at once.
class WrittenFolders {
  public:
    // Records the folder that holds the new file or folder `path`.
    void Add(const std::string& path);
    // Syncs every recorded folder once, in order; throws FileError on the first failure.
    void SyncAll() const;
    const std::set<std::string>& Folders() const { return folders_; }

  private:
    std::set<std::string> folders_;
};

enum class SyncKind { kData, kFolder };

// Replaces the syncing of files and folders while it lives: `observer` is told of every sync
// before it is made (on the thread that makes it), and with `skip` the sync itself is left
// out, for measuring what it costs. One at a time, made before the job's threads start.
class SyncSeam {
  public:
    using Observer = std::function<void(SyncKind kind, const std::string& path)>;
    explicit SyncSeam(Observer observer, bool skip = false);
    ~SyncSeam();
    SyncSeam(const SyncSeam&) = delete;
    SyncSeam& operator=(const SyncSeam&) = delete;
};

}  // namespace velmora::common
