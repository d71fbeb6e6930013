/*
 * Gathers PAR2 packets from several files into complete recovery sets. A PacketScanner walks each
 * file in turn, hashing a packet in full before it takes anything from it, and all scanners add to
 * one Gathering, so a set may be spread over many files and its packets may come in any order.
 * Only after the last file does CompleteSet join the pieces, because slice counts and lengths can
 * be judged only against the Main packet. Recovery slices are recorded by path and offset, not
 * loaded.
 */
#include "recovery/par2_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "platform/file.h"
#include "recovery/recovery_stopped.h"

namespace karvelin::par2 {

namespace {

// No packet but a recovery slice needs more: a Main or slice checksum packet of 32768 slices
// takes under 1 MiB.
constexpr std::uint64_t kMaxKeptBody = std::uint64_t{4} << 20;
// Size of the scanner's buffer and so the upper limit of one read while hashing.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;
// What is kept of packets, over all files: far above what sound sets of 999 parts need (each
// copy of a packet is kept once), far below what would weigh; beyond it packets are passed over.
constexpr std::uint64_t kMaxKeptBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kEntryBytes = 128;  // what one kept entry costs beside its body

// The pieces of one set as they turn up; the maps keep the first copy of each and ignore repeats.
struct Gathered {
    std::optional<MainPacket> main;
    std::map<Id, FileDescription> descriptions;
    std::map<Id, std::vector<SliceChecksum>> checksums;
    // By exponent and slice length: the length that fits is known only with the Main packet.
    std::map<std::pair<std::uint32_t, std::uint64_t>, RecoverySliceSource> slices;
};

// One for all files, so keptBytes limits their total and not each file's share.
struct Gathering {
    std::map<Id, Gathered> sets;
    std::uint64_t keptBytes = 0;
};

class PacketScanner {
public:
    PacketScanner(const std::string& path, Gathering& gathering, std::stop_token stop)
        : file_(File::OpenForReading(path)),
          size_(file_.size()),
          gathering_(gathering),
          stop_(std::move(stop)),
          buffer_(kReadBytes) {}

    // A tail shorter than a header cannot hold a packet. Each round moves forward: a whole packet
    // is at least kHeaderBytes long, and the search starts one byte on.
    void scan() {
        std::uint64_t position = 0;
        while (position + kHeaderBytes <= size_) {
            const std::uint64_t next = readPacketAt(position);
            position = next != 0 ? next : nextMagicAfter(position);
        }
    }

private:
    // The offset after the packet at `position` when it is whole, 0 when it is not.
    std::uint64_t readPacketAt(std::uint64_t position) {
        std::array<std::uint8_t, kHeaderBytes> head{};
        if (read(position, head.data(), head.size()) != head.size()) return 0;
        const std::optional<PacketHeader> header = ParseHeader(head.data());
        // scan() has made sure that position lies within the file, so the subtraction cannot wrap,
        // while adding a huge claimed length to position could.
        if (!header || header->length > size_ - position) return 0;
        const std::uint64_t bodyLength = header->length - kHeaderBytes;
        // A packet that is not kept is still hashed, through the buffer, so its claimed length
        // costs no memory. An oversized Main packet reaches take() with an empty body, which its
        // parser refuses.
        const bool keep = header->type != PacketType::RecoverySlice &&
                          header->type != PacketType::Other && bodyLength <= kMaxKeptBody;
        std::string body;
        if (keep) body.resize(bodyLength);
        Md5 hash;
        // The packet's MD5 starts at the set ID, so the second half of the header goes in before
        // the body.
        hash.update(head.data() + 32, 32);
        for (std::uint64_t done = 0; done < bodyLength;) {
            const auto step =
                static_cast<std::size_t>(std::min<std::uint64_t>(bodyLength - done, kReadBytes));
            char* target = keep ? body.data() + done : buffer_.data();
            if (read(position + kHeaderBytes + done, target, step) != step) return 0;
            hash.update(target, step);
            // The slice is not kept, but its exponent, the first 4 bytes of the body, is set aside
            // for take().
            if (header->type == PacketType::RecoverySlice && done == 0 && step >= 4) {
                std::memcpy(exponent_.data(), target, 4);
            }
            done += step;
        }
        if (hash.finish() != header->hash) return 0;
        take(*header, body, position);
        return position + header->length;
    }

    void take(const PacketHeader& header, const std::string& body, std::uint64_t position) {
        // Checked before adding, so the last packet may go past the limit. The scan itself goes on
        // and still steps over whole packets.
        if (gathering_.keptBytes >= kMaxKeptBytes) return;
        const auto [entry, created] = gathering_.sets.try_emplace(header.setId);
        Gathered& set = entry->second;
        bool kept = false;
        switch (header.type) {
            case PacketType::Main:
                if (!set.main) {
                    set.main = ParseMain(header.setId, body);
                    kept = set.main.has_value();
                }
                break;
            case PacketType::FileDescription:
                if (auto file = ParseFileDescription(body)) {
                    kept = set.descriptions.emplace(file->fileId, std::move(*file)).second;
                }
                break;
            case PacketType::SliceChecksums:
                if (auto checksums = ParseSliceChecksums(body)) {
                    kept = set.checksums.insert(std::move(*checksums)).second;
                }
                break;
            case PacketType::RecoverySlice: {
                const std::uint32_t exponent = static_cast<std::uint32_t>(exponent_[0]) |
                                               static_cast<std::uint32_t>(exponent_[1]) << 8 |
                                               static_cast<std::uint32_t>(exponent_[2]) << 16 |
                                               static_cast<std::uint32_t>(exponent_[3]) << 24;
                // Also keeps the subtraction below from wrapping, and keeps out a body under 4
                // bytes, for which exponent_ would still hold the value of an earlier packet.
                if (header.length < kRecoveryPacketOverhead || exponent >= kMaxExponents) break;
                kept = set.slices
                           .emplace(std::pair{exponent, header.length - kRecoveryPacketOverhead},
                                    RecoverySliceSource{exponent, file_.path(),
                                                        position + kRecoveryPacketOverhead})
                           .second;
                break;
            }
            default:
                break;
        }
        if (kept) {
            // A recovery slice has an empty body here and counts as 128 bytes, whatever its length
            // on disk.
            gathering_.keptBytes += kEntryBytes + body.size();
        } else if (created) {
            // A packet that gave nothing must not leave an empty set behind, as made-up set IDs
            // would then add entries outside the count.
            gathering_.sets.erase(entry);
        }
    }

    // The next offset after `position` where the magic stands, or the end.
    std::uint64_t nextMagicAfter(std::uint64_t position) {
        std::uint64_t from = position + 1;
        while (from + kMagic.size() <= size_) {
            const std::size_t got = read(from, buffer_.data(), buffer_.size());
            const std::string_view window(buffer_.data(), got);
            const std::size_t found = window.find(kMagic);
            if (found != std::string_view::npos) return from + found;
            if (got < kMagic.size()) break;
            // Windows overlap by 7 bytes, so a magic split between two is found in the second.
            // With at least 8 bytes read, this moves on by one or more.
            from += got - (kMagic.size() - 1);
        }
        return size_;
    }

    // Every read passes here: a stop ends the scan within one of them.
    std::size_t read(std::uint64_t offset, void* target, std::size_t length) {
        if (stop_.stop_requested()) throw RecoveryStopped{};
        return file_.readAt(static_cast<std::int64_t>(offset), static_cast<char*>(target), length);
    }

    // Stays ahead of size_, which is initialised from it.
    File file_;
    std::uint64_t size_;
    Gathering& gathering_;
    std::stop_token stop_;
    // Shared by hashing and the magic search; its content lasts only until the next read.
    std::vector<char> buffer_;
    std::array<std::uint8_t, 4> exponent_{};
};

std::optional<RecoverySet> CompleteSet(const Id& setId, const Gathered& gathered) {
    if (!gathered.main) return std::nullopt;
    RecoverySet set;
    set.setId = setId;
    set.sliceSize = gathered.main->sliceSize;
    std::uint64_t inputSlices = 0;
    for (const Id& fileId : gathered.main->fileIds) {
        const auto description = gathered.descriptions.find(fileId);
        const auto checksums = gathered.checksums.find(fileId);
        if (description == gathered.descriptions.end() || checksums == gathered.checksums.end()) {
            return std::nullopt;
        }
        const std::uint64_t count = SliceCountOf(description->second.length, set.sliceSize);
        inputSlices += count;
        // Tested for each file, so the sum stays small and cannot wrap however long the
        // descriptions claim their files to be.
        if (checksums->second.size() != count || inputSlices > kMaxInputSlices) return std::nullopt;
        set.files.push_back({description->second, checksums->second});
    }
    // The map is ordered by exponent first, and with one slice length left each exponent comes
    // once.
    for (const auto& [key, slice] : gathered.slices) {
        if (key.second == set.sliceSize) set.recoverySlices.push_back(slice);
    }
    return set;
}

}  // namespace

std::uint64_t SliceCountOf(std::uint64_t length, std::uint64_t sliceSize) {
    // Rounds up without adding to length, which could wrap near the 64-bit limit: 10000 bytes in
    // slices of 4096 give 2 + 1 = 3, and an empty file gives 0. The slice size must not be zero.
    return length / sliceSize + (length % sliceSize != 0 ? 1 : 0);
}

std::uint64_t RecoverySet::inputSliceCount() const {
    std::uint64_t count = 0;
    for (const RecoverySetFile& file : files) count += file.slices.size();
    return count;
}

std::vector<RecoverySet> ReadRecoverySets(const std::vector<std::string>& paths,
                                          std::stop_token stop) {
    Gathering gathering;
    for (const std::string& path : paths) PacketScanner(path, gathering, stop).scan();
    std::vector<RecoverySet> sets;
    for (const auto& [setId, parts] : gathering.sets) {
        if (std::optional<RecoverySet> set = CompleteSet(setId, parts))
            sets.push_back(std::move(*set));
    }
    return sets;
}

}  // namespace karvelin::par2
