/*
 * Plans a split's parts from the source, collects their PAR2 checksums and recovery slices while
 * the parts' bytes stream past, and writes the index and volume files from the result. PlanParts
 * comes first, because packet ids and slice numbers follow from each part's name, length and head
 * MD5. The constructor fixes the numbering, follow() hands out a sink for a part, and partDone()
 * compares what came through with the plan. write() needs the feeds of all parts finished, since
 * each output file repeats the critical packets.
 */
#include "recovery/recovery_writer.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"
#include "recovery/par2_reader.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

// Between two pulses of a volume's writing.
constexpr std::size_t kPulseBytes = std::size_t{4} << 20;

// Rounds up for each part on its own, because no slice spans two parts: two parts of 2500 bytes at
// a slice size of 1000 give 3 + 3 = 6 slices, not 5.
std::uint64_t InputSlicesOf(const std::vector<PlannedPart>& parts, std::uint64_t sliceSize) {
    std::uint64_t count = 0;
    for (const PlannedPart& part : parts) count += par2::SliceCountOf(part.length, sliceSize);
    return count;
}

par2::Id FileIdOf(const PlannedPart& part) {
    return par2::FileIdOf(part.headMd5, part.length, part.name);
}

}  // namespace

// `partSize` must be above zero, or the offset would never reach the end. A source of 1000 bytes
// with parts of 400 gives 400, 400 and 200; an empty source still gives one part of length 0,
// since the loop tests at its end.
std::vector<PlannedPart> PlanParts(const File& source, std::int64_t sourceSize,
                                   std::int64_t partSize, const std::string& targetPath) {
    std::vector<PlannedPart> parts;
    std::string head(par2::kHeadBytes, '\0');
    std::int64_t offset = 0;
    do {
        const std::int64_t length = std::min(partSize, sourceSize - offset);
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(length, static_cast<std::int64_t>(head.size())));
        // Fewer bytes than asked for mean that the source has shrunk since `sourceSize` was taken.
        if (source.readAt(offset, head.data(), wanted) != wanted) {
            throw FileError(source.path(),
                            Message("Die Quelldatei wurde während des Splittens verändert."));
        }
        // `head` is reused and may still hold the previous part's bytes, so only the first
        // `wanted` are hashed.
        parts.push_back({FileNameOf(PartFileName(targetPath, static_cast<int>(parts.size()) + 1)),
                         static_cast<std::uint64_t>(length),
                         Md5Of(std::string_view(head.data(), wanted))});
        offset += length;
    } while (offset < sourceSize);
    return parts;
}

// `parts` is moved from at once, so the later members read `parts_`; it must stay declared ahead
// of them.
RecoveryWriter::RecoveryWriter(const RecoveryLayout& layout, std::vector<PlannedPart> parts)
    : layout_(layout),
      parts_(std::move(parts)),
      firstSlice_(parts_.size()),
      encoder_(layout.sliceSize, layout.recoverySlices, InputSlicesOf(parts_, layout.sliceSize)),
      feeds_(parts_.size()) {
    std::vector<par2::Id> ids;
    for (const PlannedPart& part : parts_) ids.push_back(FileIdOf(part));
    mainBody_ = par2::MainBody(layout_.sliceSize, ids);
    setId_ = par2::SetIdOf(mainBody_);
    // Input slices are numbered in the Main packet's order of files.
    std::vector<std::size_t> order(parts_.size());
    // Left unsorted, so a position found in `order` is the part's index itself.
    std::iota(order.begin(), order.end(), 0);
    par2::SortFileIds(ids);
    std::uint64_t next = 0;
    for (const par2::Id& id : ids) {
        // Sorting has parted the ids from their parts, hence the search. Ids must differ: with a
        // duplicate the first part would be found twice and the other would keep slice number 0.
        const auto part = static_cast<std::size_t>(
            std::find_if(order.begin(), order.end(),
                         [&](std::size_t i) { return FileIdOf(parts_[i]) == id; }) -
            order.begin());
        // If part 1 sorts ahead of part 0 and both have 3 slices, firstSlice_ becomes {3, 0}.
        firstSlice_[part] = next;
        next += par2::SliceCountOf(parts_[part].length, layout_.sliceSize);
    }
}

// The sink holds a bare pointer to the feed, so it must not be used after this writer is gone or
// after a second call for the same index, which replaces the feed.
std::function<void(const char*, std::size_t)> RecoveryWriter::follow(std::size_t index) {
    feeds_[index] = std::make_unique<SliceFeed>(layout_.sliceSize, &encoder_, firstSlice_[index]);
    SliceFeed* feed = feeds_[index].get();
    return [feed](const char* bytes, std::size_t length) {
        // A length of 0 marks the part's end. Without that call the MD5 would stay unset and a
        // short last slice would be missing.
        if (length == 0) {
            feed->finish();
        } else {
            feed->feed(bytes, length);
        }
    };
}

// Length and head MD5 went into the file ids and the slice numbering before the copy, so a part
// that differs would contradict the Main packet.
void RecoveryWriter::partDone(std::size_t index, const std::string& partPath) const {
    const SliceFeed& feed = *feeds_[index];
    if (feed.length() != parts_[index].length || feed.headMd5() != parts_[index].headMd5) {
        throw FileError(partPath, Message("Die Quelldatei wurde während des Splittens verändert."));
    }
}

std::string RecoveryWriter::criticalPackets() const {
    std::string packets = par2::Packet(setId_, par2::PacketType::Main, mainBody_);
    std::vector<std::size_t> order(parts_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting by first slice brings back the id order that the constructor numbered by.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return firstSlice_[a] < firstSlice_[b]; });
    for (const std::size_t index : order) {
        const SliceFeed& feed = *feeds_[index];
        const par2::Id fileId = FileIdOf(parts_[index]);
        packets += par2::Packet(setId_, par2::PacketType::FileDescription,
                                par2::FileDescriptionBody({fileId, feed.md5(), feed.headMd5(),
                                                           feed.length(), parts_[index].name}));
        packets += par2::Packet(setId_, par2::PacketType::SliceChecksums,
                                par2::SliceChecksumsBody(fileId, feed.slices()));
    }
    return packets;
}

// Entry 0 is the index file, so volume v is entry v + 1. Volumes of 1, 2 and 4 slices start at
// exponents 0, 1 and 3.
std::vector<RecoveryWriter::OutputFile> RecoveryWriter::outputFiles(
    const std::string& targetPath) const {
    std::vector<OutputFile> files{{RecoveryIndexPath(targetPath), layout_.indexBytes()}};
    std::uint32_t first = 0;
    for (std::size_t volume = 0; volume < layout_.volumeSlices.size(); ++volume) {
        const std::uint32_t count = layout_.volumeSlices[volume];
        files.push_back({RecoveryVolumePath(targetPath, first, count, layout_.recoverySlices),
                         layout_.volumeBytes(volume)});
        first += count;
    }
    return files;
}

void RecoveryWriter::write(std::size_t index, const std::string& path,
                           const NewFileOptions& options, const CopyPulse& pulse) const {
    TemporaryFile temporary = TemporaryFile::CreateFor(path);
    File& file = temporary.file();
    file.write(criticalPackets());
    if (index > 0) {
        std::size_t sincePulse = 0;
        // Must agree with the names from outputFiles(): for index 3 and volumes of 1, 2 and 4
        // slices it is 1 + 2 = 3, giving exponents 3 to 6.
        const std::uint32_t first = std::accumulate(layout_.volumeSlices.begin(),
                                                    layout_.volumeSlices.begin() + (index - 1), 0U);
        for (std::uint32_t exponent = first; exponent < first + layout_.volumeSlices[index - 1];
             ++exponent) {
            const std::string_view slice(reinterpret_cast<const char*>(encoder_.slice(exponent)),
                                         layout_.sliceSize);
            // The hash stands in the packet's head, ahead of the data, so the slice is hashed in
            // full before its first byte is written.
            Md5 hash = par2::RecoverySliceHash(setId_, exponent);
            hash.update(slice);
            file.write(par2::RecoverySliceHead(setId_, exponent, layout_.sliceSize, hash.finish()));
            file.write(slice);
            sincePulse += slice.size();
            // Tested between whole slices only: with slices of 3 MiB the pulse comes after every
            // second one.
            if (pulse && sincePulse >= kPulseBytes) {
                pulse();
                sincePulse = 0;
            }
        }
    }
    file.write(
        par2::Packet(setId_, par2::PacketType::Creator, par2::CreatorBody(RecoveryCreator())));
    temporary.setPermissions(options.permissions);
    // The contents are flushed before the rename and the name after it, so that a crash does not
    // leave the final name on unwritten data.
    if (options.durable) temporary.flush();
    temporary.commit(true);
    if (options.durable) temporary.flushName();
}

}  // namespace karvelin
