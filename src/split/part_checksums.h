#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_hasher.h"
#include "split/checksum_file.h"

namespace karvelin {

// The checksums of a split's parts, taken on worker threads while the parts are written: each
// part is read back from the page cache right behind the copy.
class PartChecksums {
public:
    // The part at `partPath` has just been created and takes `length` bytes: its hash follows
    // the copy, and hands what it reads to `sink` too. Returns the pulse to give the copy, which
    // lets the hash read on and then calls `pulse`.
    CopyPulse follow(const std::string& partPath, std::int64_t length, const CopyPulse& pulse,
                     ChunkSink sink = {});
    // The part last followed is complete with `length` bytes.
    void partWritten(std::int64_t length);
    // Waits for every hash begun, so no part is held open any more (a disk may be taken out).
    // Throws FileError when a part could not be read back.
    void settle();
    // Waits for every hash, then writes the checksum file at `path`. Throws FileError.
    void write(const std::string& path, const NewFileOptions& options);
    // Ends every hash within a read, so that settle() throws FileError. Safe from any thread.
    void stop() { hasher_.stop(); }

private:
    struct Pending {
        std::string name;
        PendingHash hash;                 // on a worker thread
        std::string path;                 // or, for a small part, hashed here once written
        std::optional<SetDigest> digest;  // when hashed here
    };

    FileHasher hasher_;
    std::deque<Pending> pending_;
    std::vector<ChecksumLine> lines_;
};

}  // namespace karvelin
