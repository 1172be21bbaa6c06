/*
 * A background thread publishes finished targets. Add queues each target after starting its
 * write-back and blocks while 256 wait. Run takes everything queued at once, syncs the whole batch
 * together, then links each file under its name and reports it through the callback. One mutex
 * guards the queue, the ending flag and the first error, and one condition variable wakes both the
 * adders and the thread. Finish sets the flag and joins, but the thread returns only once the
 * queue is empty, so files added before Finish are still published.
 */
#include "cli/publisher.h"

#include <vector>

namespace velmora::cli {

// thread_ is the last member declared, so the queue, mutex and callback exist before Run starts on
// the new thread.
Publisher::Publisher(Published published)
    : published_(std::move(published)), thread_([this] { Run(); }) {}

Publisher::~Publisher() {
    Finish();
}

void Publisher::Add(const PlannedFile& file, engine::TargetFile&& target,
                    engine::TargetNamer namer) {
    target.StartWriteBack();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kQueueLimit; });
    queue_.push_back({&file, std::move(target), std::move(namer)});
    changed_.notify_all();
}

bool Publisher::Failed() {
    const std::lock_guard lock(mutex_);
    return firstError_ != nullptr;
}

void Publisher::Finish() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void Publisher::ThrowIfFailed() {
    const std::lock_guard lock(mutex_);
    if (firstError_) std::rethrow_exception(firstError_);
}

void Publisher::Run() {
    for (;;) {
        std::vector<Item> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            // Woken with an empty queue can only mean ending_ is set, so the thread ends only when
            // nothing is left to publish.
            if (queue_.empty()) return;
            while (!queue_.empty()) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            // Wakes adders blocked in Add, since the queue now has room.
            changed_.notify_all();
        }
        // All bytes first, in one sync, then all names.
        std::vector<engine::TargetFile*> targets;
        for (Item& item : batch) targets.push_back(&item.target);
        const std::vector<std::exception_ptr> errors = engine::TargetFile::SyncTogether(targets);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            try {
                // errors is indexed like batch: a target whose sync failed is not published.
                if (errors[i]) std::rethrow_exception(errors[i]);
                const std::filesystem::path written = batch[i].target.Publish(batch[i].namer);
                published_(*batch[i].file, written);
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!firstError_) firstError_ = std::current_exception();
            }
        }
    }
}

}  // namespace velmora::cli
