#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "recovery/recovery_encoder.h"
#include "recovery/recovery_layout.h"
#include "recovery/slice_feed.h"

namespace karvelin {

// A part as the split will write it.
struct PlannedPart {
    std::string name;  // its file name
    std::uint64_t length = 0;
    Md5Digest headMd5{};  // of its first 16 KiB, which fix its place in the set
};

// The parts of a split as the source holds them: names after `targetPath`, lengths from the
// part size, and the MD5 of each part's first 16 KiB read from `source`. Throws FileError.
std::vector<PlannedPart> PlanParts(const File& source, std::int64_t sourceSize,
                                   std::int64_t partSize, const std::string& targetPath);

// A split's recovery data, computed while its parts are read back behind the copy, and written
// as PAR2 2.0 files once every part is done.
class RecoveryWriter {
public:
    RecoveryWriter(const RecoveryLayout& layout, std::vector<PlannedPart> parts);

    // Where the hash of part `index` (from 0) hands on the bytes it reads (a ChunkSink).
    std::function<void(const char*, std::size_t)> follow(std::size_t index);
    // Once its hash is done: throws FileError when the part is not what was planned, since the
    // source changed under the split.
    void partDone(std::size_t index, const std::string& partPath) const;

    // The files to write beside `targetPath`, index file first: path and size.
    struct OutputFile {
        std::string path;
        std::uint64_t bytes = 0;
    };
    std::vector<OutputFile> outputFiles(const std::string& targetPath) const;
    // Writes output file `index` at `path` (a temporary file first, then renamed). Once every
    // part is done. `pulse` is called every few MiB; what it throws leaves no file. Throws
    // FileError.
    void write(std::size_t index, const std::string& path, const NewFileOptions& options,
               const CopyPulse& pulse = {}) const;

private:
    std::string criticalPackets() const;

    RecoveryLayout layout_;
    std::vector<PlannedPart> parts_;
    std::vector<std::uint64_t> firstSlice_;  // of each part, in the set's order
    RecoveryEncoder encoder_;
    std::vector<std::unique_ptr<SliceFeed>> feeds_;
    par2::Id setId_{};
    std::string mainBody_;
};

}  // namespace karvelin
