#include "split/part_checksums.h"

#include "platform/paths.h"

namespace karvelin {

CopyPulse PartChecksums::follow(const std::string& partPath, const CopyPulse& pulse,
                                ChunkSink sink) {
    // The part's own name as the file system holds it goes into the checksum file.
    pending_.push_back(
        {FileNameOf(partPath), hasher_.follow(File::OpenForReading(partPath), std::move(sink))});
    PendingHash* hash = &pending_.back().hash;
    return [hash, pulse] {
        hash->grew();
        if (pulse) pulse();
    };
}

void PartChecksums::partWritten(std::int64_t length) { pending_.back().hash.finished(length); }

void PartChecksums::settle() {
    while (!pending_.empty()) {
        lines_.push_back({pending_.front().name, pending_.front().hash.wait().digest});
        pending_.pop_front();
    }
}

void PartChecksums::write(const std::string& path, const NewFileOptions& options) {
    settle();
    WriteChecksumFile(path, lines_, options);
}

}  // namespace karvelin
