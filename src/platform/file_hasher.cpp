#include "platform/file_hasher.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/file_error.h"
#include "platform/file_hasher_io.h"

namespace karvelin {

namespace {

// Per worker: large enough that a read costs nothing next to hashing it, small enough that a
// full pool stays within a few MiB.
constexpr std::size_t kReadBytes = std::size_t{256} << 10;
constexpr int kWorkerCap = 8;
constexpr std::int64_t kToTheEnd = -1;
const char kShortFileText[] = "File is shorter than expected";
const char kStoppedText[] = "Hashing was stopped";

}  // namespace

namespace detail {

struct HashJob {
    explicit HashJob(std::string path) : path(std::move(path)) {}
    ~HashJob() {
        if (handle != kNoFileHandle) CloseReadHandle(handle);
    }

    std::string path;
    ChunkSink sink;
    FileHandle handle = kNoFileHandle;
    std::int64_t length = kToTheEnd;  // known once the writer has finished
    bool writing = false;
    std::uint64_t growth = 0;  // counts grew() calls, so a wake-up is never lost
    bool abandoned = false;
    bool done = false;
    FileDigest result;
    std::string errorText;  // the system's text when reading failed
};

struct HashPoolState {
    std::mutex mutex;
    std::condition_variable queued;  // a job for an idle worker
    std::condition_variable grown;   // a followed file grew, was finished or dropped
    std::condition_variable done;    // a job ended
    std::deque<std::shared_ptr<HashJob>> queue;
    int idle = 0;
    bool stopping = false;
};

}  // namespace detail

namespace {

using detail::CloseReadHandle;
using detail::DuplicateForReading;
using detail::HashJob;
using detail::HashPoolState;
using detail::ReadAt;

void CloseJobHandle(HashJob& job) {
    if (job.handle != kNoFileHandle) {
        CloseReadHandle(job.handle);
        job.handle = kNoFileHandle;
    }
}

// A worker thread must not throw; a failing hash ends the job with the reason.
bool Feed(SetHasher& hasher, const ChunkSink& sink, const char* bytes, std::size_t length,
          std::string& errorText) {
    try {
        hasher.update(bytes, length);
        if (sink) sink(bytes, length);
        return true;
    } catch (const std::exception& error) {
        errorText = error.what();
        return false;
    }
}

// Reads and hashes the job's file; called without the lock held. The handle is closed
// before the job counts as done, so a disk can be taken out once every hash has been waited for.
void Hash(HashPoolState& pool, HashJob& job, char* buffer) {
    SetHasher hasher;
    std::int64_t offset = 0;
    std::string errorText;
    for (;;) {
        bool writing = false;
        std::int64_t limit = std::numeric_limits<std::int64_t>::max();
        std::uint64_t growth = 0;
        {
            std::lock_guard lock(pool.mutex);
            if (job.abandoned || pool.stopping) {
                errorText = kStoppedText;
                break;
            }
            writing = job.writing;
            growth = job.growth;
            if (job.length != kToTheEnd) limit = job.length;
        }
        if (offset >= limit) break;
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(limit - offset, static_cast<std::int64_t>(kReadBytes)));
        const std::int64_t got = ReadAt(job.handle, offset, buffer, wanted, errorText);
        if (got < 0) break;
        if (got > 0) {
            if (!Feed(hasher, job.sink, buffer, static_cast<std::size_t>(got), errorText)) break;
            offset += got;
            continue;
        }
        if (!writing) {
            // The end of the file; short of what the writer said it wrote, it lost bytes.
            if (limit != std::numeric_limits<std::int64_t>::max()) errorText = kShortFileText;
            break;
        }
        std::unique_lock lock(pool.mutex);
        pool.grown.wait(lock, [&] {
            return job.growth != growth || !job.writing || job.abandoned || pool.stopping;
        });
    }
    SetDigest digest{};
    try {
        if (errorText.empty() && job.sink) job.sink(nullptr, 0);
        digest = hasher.finish();
    } catch (const std::exception& error) {
        errorText = error.what();
    }
    std::lock_guard lock(pool.mutex);
    CloseJobHandle(job);
    job.result = {digest, offset};
    job.errorText = std::move(errorText);
    job.done = true;
    pool.done.notify_all();
}

void Work(const std::shared_ptr<HashPoolState>& pool) {
    const std::unique_ptr<char[]> buffer(new char[kReadBytes]);
    std::unique_lock lock(pool->mutex);
    for (;;) {
        ++pool->idle;
        pool->queued.wait(lock, [&] { return pool->stopping || !pool->queue.empty(); });
        --pool->idle;
        if (pool->queue.empty()) return;
        const std::shared_ptr<HashJob> job = std::move(pool->queue.front());
        pool->queue.pop_front();
        lock.unlock();
        Hash(*pool, *job, buffer.get());
        lock.lock();
    }
}

}  // namespace

PendingHash::PendingHash(std::shared_ptr<HashPoolState> pool, std::shared_ptr<HashJob> job)
    : pool_(std::move(pool)), job_(std::move(job)) {}

PendingHash& PendingHash::operator=(PendingHash&& other) noexcept {
    if (this != &other) {
        abandon();
        pool_ = std::move(other.pool_);
        job_ = std::move(other.job_);
    }
    return *this;
}

PendingHash::~PendingHash() { abandon(); }

void PendingHash::abandon() {
    if (!job_) return;
    std::lock_guard lock(pool_->mutex);
    if (!job_->done) {
        job_->abandoned = true;
        pool_->grown.notify_all();
    }
    job_.reset();
    pool_.reset();
}

void PendingHash::grew() {
    std::lock_guard lock(pool_->mutex);
    ++job_->growth;
    pool_->grown.notify_all();
}

void PendingHash::finished(std::int64_t length) {
    std::lock_guard lock(pool_->mutex);
    job_->length = length;
    job_->writing = false;
    pool_->grown.notify_all();
}

FileDigest PendingHash::wait() {
    if (!job_) throw std::logic_error("no hash to wait for");
    std::unique_lock lock(pool_->mutex);
    if (job_->writing) throw std::logic_error("the file is still being written");
    pool_->done.wait(lock, [&] { return job_->done; });
    if (!job_->errorText.empty()) throw FileError(job_->path, job_->errorText);
    return job_->result;
}

int UsableCores() { return detail::UsableCores(); }

int DefaultHashWorkers() { return std::min(UsableCores(), kWorkerCap); }

FileHasher::FileHasher() : FileHasher(DefaultHashWorkers()) {}

FileHasher::FileHasher(int maxWorkers)
    : pool_(std::make_shared<HashPoolState>()), maxWorkers_(std::max(1, maxWorkers)) {}

FileHasher::~FileHasher() {
    stop();
    for (std::thread& worker : workers_) worker.join();
}

void FileHasher::stop() {
    std::lock_guard lock(pool_->mutex);
    pool_->stopping = true;
    for (const std::shared_ptr<HashJob>& job : pool_->queue) {
        CloseJobHandle(*job);
        job->errorText = kStoppedText;
        job->done = true;
    }
    pool_->queue.clear();
    pool_->queued.notify_all();
    pool_->grown.notify_all();
    pool_->done.notify_all();
}

PendingHash FileHasher::hashWhole(const File& file) { return start(file, false, {}); }

PendingHash FileHasher::follow(const File& readable, ChunkSink sink) {
    return start(readable, true, std::move(sink));
}

PendingHash FileHasher::start(const File& file, bool followsWriter, ChunkSink sink) {
    auto job = std::make_shared<HashJob>(file.path());
    job->sink = std::move(sink);
    // Its own handle of the same open file: the caller may close theirs at once.
    job->handle = DuplicateForReading(file);
    job->writing = followsWriter;
    std::lock_guard lock(pool_->mutex);
    if (pool_->stopping) {
        // The workers may be gone: it ends here, as a queued one would.
        CloseJobHandle(*job);
        job->errorText = kStoppedText;
        job->done = true;
        return PendingHash(pool_, std::move(job));
    }
    pool_->queue.push_back(job);
    if (pool_->idle < static_cast<int>(pool_->queue.size()) &&
        static_cast<int>(workers_.size()) < maxWorkers_) {
        workers_.emplace_back(Work, pool_);
    } else {
        pool_->queued.notify_one();
    }
    return PendingHash(pool_, std::move(job));
}

}  // namespace karvelin
