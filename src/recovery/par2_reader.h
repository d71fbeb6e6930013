#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "recovery/par2_packets.h"

namespace karvelin::par2 {

// Where one recovery slice lies: its bytes are read when a repair needs them.
struct RecoverySliceSource {
    std::uint32_t exponent = 0;
    std::string path;
    std::uint64_t offset = 0;  // of the slice's first byte
};

struct RecoverySetFile {
    FileDescription description;
    std::vector<SliceChecksum> slices;
};

// One complete recovery set: the Main packet, and a file description and slice checksums for
// every file it names, in the Main packet's order, in which input slices are numbered.
struct RecoverySet {
    Id setId{};
    std::uint64_t sliceSize = 0;
    std::vector<RecoverySetFile> files;
    std::vector<RecoverySliceSource> recoverySlices;  // whole ones, by exponent, each once

    std::uint64_t inputSliceCount() const;
};

// Every complete recovery set whose packets are in `paths`. Each packet is taken only when it
// is whole: magic, a length the file holds, its MD5, a body of the form its type has, and a set
// whose Main packet it fits. Anything else is passed over packet by packet, reading on at the
// next magic, so a damaged file still gives what is sound in it. Memory stays within a few MiB
// whatever the files claim. Throws FileError when a file cannot be read, RecoveryStopped when
// `stop` ends it.
std::vector<RecoverySet> ReadRecoverySets(const std::vector<std::string>& paths,
                                          std::stop_token stop = {});

// The number of slices a file of `length` bytes has.
std::uint64_t SliceCountOf(std::uint64_t length, std::uint64_t sliceSize);

}  // namespace karvelin::par2
