#include "split/part_checksums.h"

#include "platform/file_error.h"
#include "platform/paths.h"

namespace karvelin {

namespace {

// Below this, handing a part to a worker and waiting for it costs more than hashing it.
constexpr std::int64_t kHashedOnTheWritingThread = std::int64_t{64} << 10;

}  // namespace

CopyPulse PartChecksums::follow(const std::string& partPath, std::int64_t length,
                                const CopyPulse& pulse, ChunkSink sink) {
    // The part's own name as the file system holds it goes into the checksum file.
    if (length <= kHashedOnTheWritingThread && !sink) {
        pending_.push_back({FileNameOf(partPath), PendingHash(), partPath, std::nullopt});
        return pulse;
    }
    pending_.push_back({FileNameOf(partPath),
                        hasher_.follow(File::OpenForReading(partPath), std::move(sink)), "",
                        std::nullopt});
    PendingHash* hash = &pending_.back().hash;
    return [hash, pulse] {
        hash->grew();
        if (pulse) pulse();
    };
}

void PartChecksums::partWritten(std::int64_t length) {
    Pending& part = pending_.back();
    if (part.hash.valid()) {
        part.hash.finished(length);
        return;
    }
    // Read back as a worker would: what the part holds, not what was meant for it.
    const std::string bytes =
        File::OpenForReading(part.path).readAll(static_cast<std::size_t>(length));
    if (static_cast<std::int64_t>(bytes.size()) < length) {
        throw FileError(part.path, "File is shorter than expected");
    }
    part.digest = SetDigestOf(bytes);
}

void PartChecksums::settle() {
    while (!pending_.empty()) {
        Pending& part = pending_.front();
        lines_.push_back({part.name, part.digest ? *part.digest : part.hash.wait().digest});
        pending_.pop_front();
    }
}

void PartChecksums::write(const std::string& path, const NewFileOptions& options) {
    settle();
    WriteChecksumFile(path, lines_, options);
}

}  // namespace karvelin
