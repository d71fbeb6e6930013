/*
 * Builds the bytes of PAR2 packets and reads them back. For writing, the body functions lay out
 * little-endian fields, and Packet pads the result, hashes it with the set ID and type, and puts
 * magic, length and hash in front. A recovery slice packet gets only its head here, so the slice
 * itself is never held in a string. For reading, ParseHeader comes first and its type tells which
 * body parser applies; those check sizes and counts, and for Main and file description bodies also
 * the ID derived from the content.
 */
#include "recovery/par2_packets.h"

#include <algorithm>
#include <cstring>

#include "recovery/galois_field.h"

namespace karvelin::par2 {

namespace {

// In the order of PacketType, whose values index this table when writing and are recovered from
// the index when reading. The explicit lengths keep the zero bytes, at which a plain literal would
// be cut off.
constexpr std::string_view kTypes[] = {
    {"PAR 2.0\0Main\0\0\0\0", 16}, {"PAR 2.0\0FileDesc", 16},  {"PAR 2.0\0IFSC\0\0\0\0", 16},
    {"PAR 2.0\0RecvSlic", 16},     {"PAR 2.0\0Creator\0", 16},
};
// File ID at 0, MD5 at 16, head MD5 at 32, length at 48; the name starts at byte 56.
constexpr std::size_t kFileDescriptionFixedBytes = 16 + 16 + 16 + 8;
constexpr std::size_t kSliceChecksumBytes = 16 + 4;

// Goes from the highest byte down, so the CPU's own byte order does not matter: bytes 04 01 with
// width 2 give 1 << 8 | 4 = 260.
std::uint64_t ReadLittle(const std::uint8_t* bytes, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

const std::uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

void AppendLittle(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

void AppendBytes(std::string& out, const std::array<std::uint8_t, 16>& bytes) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::array<std::uint8_t, 16> ReadId(const std::uint8_t* bytes) {
    std::array<std::uint8_t, 16> id{};
    std::memcpy(id.data(), bytes, id.size());
    return id;
}

// 5 bytes become (5 + 3) / 4 * 4 = 8, while 8 stay 8 and none stay none.
void PadToFour(std::string& out) { out.resize((out.size() + 3) / 4 * 4, '\0'); }

}  // namespace

std::string_view TypeBytes(PacketType type) { return kTypes[static_cast<int>(type)]; }

std::optional<PacketHeader> ParseHeader(const std::uint8_t* bytes) {
    if (std::memcmp(bytes, kMagic.data(), kMagic.size()) != 0) return std::nullopt;
    PacketHeader header;
    header.length = ReadLittle(bytes + 8, 8);
    if (header.length < kHeaderBytes || header.length % 4 != 0) return std::nullopt;
    header.hash = ReadId(bytes + 16);
    header.setId = ReadId(bytes + 32);
    const std::string_view type(reinterpret_cast<const char*>(bytes + 48), 16);
    // A type that matches no entry leaves the default Other, so the caller can still step over the
    // packet by its length.
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i) {
        if (type == kTypes[i]) header.type = static_cast<PacketType>(i);
    }
    return header;
}

std::string Packet(const Id& setId, PacketType type, std::string_view body) {
    std::string tail;
    AppendBytes(tail, setId);
    tail += TypeBytes(type);
    tail += body;
    // Must come before the length and the MD5 are taken, as both cover the padding. Set ID and
    // type are 32 bytes together, so padding the tail pads the body.
    PadToFour(tail);
    std::string packet(kMagic);
    // The 32 are magic, length and hash. A 5-byte body gives a tail of 37, padded to 40, and a
    // length of 72.
    AppendLittle(packet, 32 + tail.size(), 8);
    AppendBytes(packet, Md5Of(tail));
    return packet + tail;
}

// Covers the 36 bytes between the hash field and the slice; they must stay the same as those
// RecoverySliceHead writes after the hash.
Md5 RecoverySliceHash(const Id& setId, std::uint32_t exponent) {
    std::string start;
    AppendBytes(start, setId);
    start += TypeBytes(PacketType::RecoverySlice);
    AppendLittle(start, exponent, 4);
    Md5 hash;
    hash.update(start);
    return hash;
}

std::string RecoverySliceHead(const Id& setId, std::uint32_t exponent, std::uint64_t sliceSize,
                              const Md5Digest& packetHash) {
    std::string head(kMagic);
    AppendLittle(head, kRecoveryPacketOverhead + sliceSize, 8);
    AppendBytes(head, packetHash);
    AppendBytes(head, setId);
    head += TypeBytes(PacketType::RecoverySlice);
    AppendLittle(head, exponent, 4);
    return head;
}

void SortFileIds(std::vector<Id>& fileIds) {
    // As little-endian 128-bit numbers: the last byte weighs most.
    std::sort(fileIds.begin(), fileIds.end(), [](const Id& a, const Id& b) {
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    });
}

// Sorts its own copy. The set ID is the MD5 of this body, so the same files give the same ID in
// whatever order they are passed.
std::string MainBody(std::uint64_t sliceSize, std::vector<Id> fileIds) {
    SortFileIds(fileIds);
    std::string body;
    AppendLittle(body, sliceSize, 8);
    AppendLittle(body, fileIds.size(), 4);
    for (const Id& id : fileIds) AppendBytes(body, id);
    return body;
}

std::string FileDescriptionBody(const FileDescription& file) {
    std::string body;
    AppendBytes(body, file.fileId);
    AppendBytes(body, file.md5);
    AppendBytes(body, file.headMd5);
    AppendLittle(body, file.length, 8);
    body += file.name;
    PadToFour(body);
    return body;
}

std::string SliceChecksumsBody(const Id& fileId, const std::vector<SliceChecksum>& slices) {
    std::string body;
    AppendBytes(body, fileId);
    for (const SliceChecksum& slice : slices) {
        AppendBytes(body, slice.md5);
        AppendLittle(body, slice.crc32, 4);
    }
    return body;
}

std::string CreatorBody(std::string_view program) {
    std::string body(program);
    PadToFour(body);
    return body;
}

Id FileIdOf(const Md5Digest& headMd5, std::uint64_t length, std::string_view name) {
    std::string input;
    AppendBytes(input, headMd5);
    AppendLittle(input, length, 8);
    input += name;
    return Md5Of(input);
}

Id SetIdOf(std::string_view mainBody) { return Md5Of(mainBody); }

std::optional<MainPacket> ParseMain(const Id& setId, std::string_view body) {
    if (body.size() < 12 || (body.size() - 12) % 16 != 0 || SetIdOf(body) != setId) {
        return std::nullopt;
    }
    MainPacket main;
    main.sliceSize = ReadLittle(Bytes(body), 8);
    const std::uint64_t count = ReadLittle(Bytes(body) + 8, 4);
    // The count may be lower than the IDs present: a 60-byte body has room for (60 - 12) / 16 = 3,
    // and with a count of 2 the third is not read. A zero slice size is refused here because
    // SliceCountOf divides by it.
    if (main.sliceSize == 0 || main.sliceSize % 4 != 0 || count == 0 ||
        count > (body.size() - 12) / 16 || count > kMaxInputSlices) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i)
        main.fileIds.push_back(ReadId(Bytes(body) + 12 + 16 * i));
    std::vector<Id> sorted = main.fileIds;
    SortFileIds(sorted);
    // Slices are numbered by this order, so an unsorted list is refused rather than sorted; in a
    // sorted one, duplicates stand side by side.
    if (sorted != main.fileIds ||
        std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        return std::nullopt;
    }
    return main;
}

std::optional<FileDescription> ParseFileDescription(std::string_view body) {
    if (body.size() < kFileDescriptionFixedBytes) return std::nullopt;
    FileDescription file;
    file.fileId = ReadId(Bytes(body));
    file.md5 = ReadId(Bytes(body) + 16);
    file.headMd5 = ReadId(Bytes(body) + 32);
    file.length = ReadLittle(Bytes(body) + 48, 8);
    std::string_view name = body.substr(kFileDescriptionFixedBytes);
    while (!name.empty() && name.back() == '\0') name.remove_suffix(1);
    // The padding has to be off by now, since FileIdOf hashes the bare name.
    if (name.empty() || name.find('\0') != std::string_view::npos ||
        FileIdOf(file.headMd5, file.length, name) != file.fileId) {
        return std::nullopt;
    }
    file.name = std::string(name);
    return file;
}

std::optional<std::pair<Id, std::vector<SliceChecksum>>> ParseSliceChecksums(
    std::string_view body) {
    if (body.size() < 16 || (body.size() - 16) % kSliceChecksumBytes != 0) return std::nullopt;
    std::pair<Id, std::vector<SliceChecksum>> result{ReadId(Bytes(body)), {}};
    const std::size_t count = (body.size() - 16) / kSliceChecksumBytes;
    if (count > kMaxInputSlices) return std::nullopt;
    result.second.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = Bytes(body) + 16 + kSliceChecksumBytes * i;
        result.second.push_back(
            {ReadId(entry), static_cast<std::uint32_t>(ReadLittle(entry + 16, 4))});
    }
    return result;
}

std::vector<std::uint32_t> InputSliceLogs(std::size_t count) {
    std::vector<std::uint32_t> logs;
    logs.reserve(count);
    // Gives 1, 2, 4, 7, 8, 11, and so on. The four primes are the factors of 65535, so each power
    // of two chosen has full order in the field; below 65535 there are 2 * 4 * 16 * 256 = 32768
    // such logarithms, which is kMaxInputSlices.
    for (std::uint32_t n = 0; logs.size() < count; ++n) {
        if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0) logs.push_back(n);
    }
    return logs;
}

std::uint16_t SliceFactor(std::uint32_t inputLog, std::uint32_t exponent) {
    // Powers multiply logarithms; in 64 bits the product of two 32-bit values cannot wrap.
    return gf16::PowerOfTwo(std::uint64_t{inputLog} * exponent);
}

}  // namespace karvelin::par2
