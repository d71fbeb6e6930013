#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/md5.h"

namespace karvelin::par2 {

// Recovery set IDs and file IDs are MD5 digests.
using Id = Md5Digest;

inline constexpr std::size_t kHeaderBytes = 64;
inline constexpr std::string_view kMagic{"PAR2\0PKT", 8};
// The most input slices a recovery set can have, and recovery exponents it can use.
inline constexpr std::uint64_t kMaxInputSlices = 32768;
inline constexpr std::uint32_t kMaxExponents = 65535;
// The first bytes of a file that its "16k" MD5 covers.
inline constexpr std::size_t kHeadBytes = 16384;
// Bytes a recovery slice packet has beside its slice: the header and the exponent.
inline constexpr std::uint64_t kRecoveryPacketOverhead = kHeaderBytes + 4;

enum class PacketType { Main, FileDescription, SliceChecksums, RecoverySlice, Creator, Other };

struct PacketHeader {
    std::uint64_t length = 0;  // header included
    Md5Digest hash{};          // of the bytes from the set ID to the packet's end
    Id setId{};
    PacketType type = PacketType::Other;
};

// The header at `bytes` (kHeaderBytes of them): nothing without the magic or with a length that
// no packet can have (shorter than a header, not a multiple of 4).
std::optional<PacketHeader> ParseHeader(const std::uint8_t* bytes);
// The 16 type bytes of a header, for a packet of `type` (not Other).
std::string_view TypeBytes(PacketType type);

// A whole packet of `type` for the set: `body` zero-padded to a multiple of 4, with its MD5.
std::string Packet(const Id& setId, PacketType type, std::string_view body);
// The first bytes of a recovery slice packet, up to its slice; `sliceHash` is the MD5 the
// packet's header holds, which covers the slice too (see RecoverySliceHash).
std::string RecoverySliceHead(const Id& setId, std::uint32_t exponent, std::uint64_t sliceSize,
                              const Md5Digest& packetHash);
// Starts the MD5 a recovery slice packet carries; the caller feeds the slice and finishes it.
Md5 RecoverySliceHash(const Id& setId, std::uint32_t exponent);

struct SliceChecksum {
    Md5Digest md5{};
    std::uint32_t crc32 = 0;
};

struct FileDescription {
    Id fileId{};
    Md5Digest md5{};      // of the whole file
    Md5Digest headMd5{};  // of its first kHeadBytes
    std::uint64_t length = 0;
    std::string name;  // without padding
};

struct MainPacket {
    std::uint64_t sliceSize = 0;
    std::vector<Id> fileIds;  // of the recovery set, in slice order
};

// Main packet body: the file IDs sorted as little-endian 128-bit numbers.
std::string MainBody(std::uint64_t sliceSize, std::vector<Id> fileIds);
// The order of the Main packet, in which input slices are numbered.
void SortFileIds(std::vector<Id>& fileIds);
std::string FileDescriptionBody(const FileDescription& file);
std::string SliceChecksumsBody(const Id& fileId, const std::vector<SliceChecksum>& slices);
std::string CreatorBody(std::string_view program);

Id FileIdOf(const Md5Digest& headMd5, std::uint64_t length, std::string_view name);
Id SetIdOf(std::string_view mainBody);

// The bodies read back, each checked for the form it must have; nothing for any other.
// A Main packet must name its set (set ID = MD5 of its body) and a file description its file.
std::optional<MainPacket> ParseMain(const Id& setId, std::string_view body);
std::optional<FileDescription> ParseFileDescription(std::string_view body);
// The slice checksums of `fileId`'s packet; the count is checked against the file later.
std::optional<std::pair<Id, std::vector<SliceChecksum>>> ParseSliceChecksums(std::string_view body);

// The logarithms n_i of the input slice constants c_i = 2^(n_i), for the first `count` slices.
std::vector<std::uint32_t> InputSliceLogs(std::size_t count);
// c_i^exponent, the factor of input slice i in the recovery slice of `exponent`.
std::uint16_t SliceFactor(std::uint32_t inputLog, std::uint32_t exponent);

}  // namespace karvelin::par2
