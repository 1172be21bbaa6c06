#pragma once

// The naming of a job's finished files on a thread of its own.

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "cli/parallel_job.h"
#include "engine/target_file.h"

namespace velmora::cli {

// Takes the complete targets of a job's workers and publishes them: synced to the disk, then
// linked under their names. A sync waits for the disk, so the workers hand their files over
// and code on while this thread waits. It takes every file waiting at once and syncs them all
// in one sync of their file system (one journal commit for the batch, where a sync of each
// file commits once per file: about three times the cost for many small files), then links
// them; bench/README.md has the figures.
class Publisher {
  public:
    using Published =
        std::function<void(const PlannedFile& file, const std::filesystem::path& written)>;
    // `published` is told of every file once it has its name, on the publisher's thread.
    explicit Publisher(Published published);
    // Publishes what is left (see Finish).
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Queues a complete target; waits while many are queued, so a slow disk holds the workers
    // back instead of filling the memory with open files.
    void Add(const PlannedFile& file, engine::TargetFile&& target, engine::TargetNamer namer);
    // True once a file could not be published: the job should stop.
    bool Failed();
    // Publishes every file queued, then ends the thread. A file that fails is removed and the
    // others are still published; the first failure is thrown by ThrowIfFailed.
    void Finish();
    void ThrowIfFailed();

  private:
    struct Item {
        const PlannedFile* file;
        engine::TargetFile target;
        engine::TargetNamer namer;
    };
    void Run();

    static constexpr std::size_t kQueueLimit = 256;
    Published published_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    bool ending_ = false;
    std::exception_ptr firstError_;
    std::thread thread_;
};

}  // namespace velmora::cli
