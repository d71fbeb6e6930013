#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "platform/set_digest.h"

namespace karvelin {

struct FileDigest {
    SetDigest digest{};
    std::int64_t size = 0;  // the bytes hashed
};

// Handed every stretch of a file a hash reads, in order, and once more with no bytes when the
// file has been read to its end: another digest taken on the same reading.
using ChunkSink = std::function<void(const char* bytes, std::size_t length)>;

namespace detail {
struct HashJob;
struct HashPoolState;
}  // namespace detail

// One file's hash, taken on a worker thread. Dropped before it is done, the worker stops
// reading and lets go of the file.
class PendingHash {
public:
    PendingHash() = default;
    PendingHash(PendingHash&& other) noexcept = default;
    PendingHash& operator=(PendingHash&& other) noexcept;
    PendingHash(const PendingHash&) = delete;
    PendingHash& operator=(const PendingHash&) = delete;
    ~PendingHash();

    // For a file still being written: more bytes are there, the hash may read on.
    void grew();
    // For a file still being written: the writer is done and the file holds `length` bytes.
    void finished(std::int64_t length);
    // Waits for the digest. Throws FileError when the file could not be read or ended before
    // the length given to finished(). A file still being written must be finished() first.
    FileDigest wait();
    bool valid() const { return job_ != nullptr; }

private:
    friend class FileHasher;
    PendingHash(std::shared_ptr<detail::HashPoolState> pool, std::shared_ptr<detail::HashJob> job);
    void abandon();

    std::shared_ptr<detail::HashPoolState> pool_;
    std::shared_ptr<detail::HashJob> job_;
};

// The cores this process may run on (its CPU affinity), at least 1.
int UsableCores();
// The workers a hasher takes beside a copy: two or three parts are hashed at a time at copy
// speed, so a few, and more only cost memory.
int DefaultHashWorkers();

// A small pool of hashing threads, started as work comes, at most one per usable core (and
// never so many that their buffers weigh). The file is read back through its own descriptor,
// from the page cache when it was just written or is being copied.
class FileHasher {
public:
    FileHasher();
    explicit FileHasher(int maxWorkers);
    ~FileHasher();
    FileHasher(const FileHasher&) = delete;
    FileHasher& operator=(const FileHasher&) = delete;

    // Hashes `file` from its start to its end as it is now.
    PendingHash hashWhole(const File& file);
    // Hashes `readable`, opened for reading, while another handle writes it: the hash follows
    // the writer as far as the bytes reach and waits for grew() or finished(). `sink`, when
    // given, is called on the worker thread; what it throws fails the hash.
    PendingHash follow(const File& readable, ChunkSink sink = {});

    int maxWorkers() const { return maxWorkers_; }

    // Ends every hash, begun or queued, within a read: their wait() throws FileError. Safe to
    // call from any thread, e.g. from a stop callback while another thread waits.
    void stop();

private:
    PendingHash start(const File& file, bool followsWriter, ChunkSink sink);

    std::shared_ptr<detail::HashPoolState> pool_;
    int maxWorkers_;
    std::vector<std::thread> workers_;
};

}  // namespace karvelin
