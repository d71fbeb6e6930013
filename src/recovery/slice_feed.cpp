#include "recovery/slice_feed.h"

#include <algorithm>
#include <cstring>

#include "recovery/crc32.h"

namespace karvelin {

namespace {

// Even, so that only a file's end hands the encoder an odd stretch.
constexpr std::uint64_t kStageBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kStageLead = 16;  // room to place the stage's bytes aligned as in the slice
// A first slice up to this size is kept and summed with the second in one pass: the recovery
// slices, far larger than the caches, are then read and written once for both.
constexpr std::uint64_t kMaxHeldSlice = std::uint64_t{32} << 20;

}  // namespace

SliceFeed::SliceFeed(std::uint64_t sliceSize, RecoveryEncoder* encoder, std::uint64_t firstSlice)
    : sliceSize_(sliceSize),
      encoder_(encoder),
      firstSlice_(firstSlice),
      slice_(firstSlice),
      sliceCrc_(0) {
    if (encoder_) stage_.emplace(1, kStageBytes + kStageLead + 2);
}

void SliceFeed::feed(const char* bytes, std::size_t length) {
    // Taken once the file's hash runs, not while it waits in the queue.
    if (length_ == 0 && length > 0 && encoder_ && sliceSize_ <= kMaxHeldSlice) {
        held_.emplace(1, sliceSize_);
    }
    while (length > 0) {
        std::uint64_t step = std::min<std::uint64_t>(length, sliceSize_ - inSlice_);
        if (encoder_) step = std::min(step, kStageBytes - staged_);
        // The head's digest is the whole file's hash as it stands after the head.
        if (length_ < par2::kHeadBytes) step = std::min(step, par2::kHeadBytes - length_);
        // A file's first slice is a prefix of the file: its digest comes from the file's hash.
        if (length_ < sliceSize_) {
            whole_.update(bytes, step);
        } else {
            Md5::UpdateBoth(whole_, sliceMd5_, bytes, step);
        }
        sliceCrc_ = Crc32(sliceCrc_, bytes, step);
        const bool holding = held_ && slice_ == firstSlice_;
        if (holding) {
            std::memcpy(held_->region(0) + inSlice_, bytes, step);
        } else if (encoder_) {
            const std::uint64_t lead = (inSlice_ - staged_) % kStageLead;
            std::memcpy(stage_->region(0) + lead + staged_, bytes, step);
            staged_ += step;
        }
        length_ += step;
        if (length_ == par2::kHeadBytes) headMd5_ = Md5(whole_).finish();
        inSlice_ += step;
        bytes += step;
        length -= step;
        if (encoder_ && !holding && (staged_ == kStageBytes || inSlice_ == sliceSize_)) {
            flushStage();
        }
        if (inSlice_ == sliceSize_) endSlice();
    }
}

void SliceFeed::flushStage() {
    if (staged_ == 0) return;
    const std::uint64_t start = inSlice_ - staged_;
    std::uint8_t* bytes = stage_->region(0) + start % kStageLead;
    std::uint64_t length = staged_;
    if (length % 2 != 0) bytes[length++] = 0;
    if (held_ && slice_ == firstSlice_ + 1) {
        encoder_->addPair(firstSlice_, slice_, start, held_->region(0) + start, bytes, length);
    } else {
        encoder_->add(slice_, start, bytes, length);
    }
    staged_ = 0;
}

void SliceFeed::endSlice() {
    const bool first = length_ <= sliceSize_;
    if (first) sliceMd5_ = whole_;
    // The last slice counts as zero-padded to the slice size.
    static const std::vector<char> zeros(std::size_t{1} << 16, '\0');
    for (std::uint64_t left = sliceSize_ - inSlice_; left > 0;) {
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        sliceMd5_.update(zeros.data(), step);
        sliceCrc_ = Crc32(sliceCrc_, zeros.data(), step);
        left -= step;
    }
    slices_.push_back({sliceMd5_.finish(), sliceCrc_});
    // The first slice's bytes past the end of a shorter second go in alone.
    if (held_ && slice_ == firstSlice_ + 1) addHeld(inSlice_ + inSlice_ % 2, sliceSize_);
    sliceCrc_ = 0;
    inSlice_ = 0;
    ++slice_;
}

void SliceFeed::addHeld(std::uint64_t from, std::uint64_t to) {
    if (from < to) encoder_->add(firstSlice_, from, held_->region(0) + from, to - from);
    held_.reset();
}

void SliceFeed::finish() {
    if (encoder_) flushStage();
    if (inSlice_ > 0) endSlice();
    // A file of one slice: it goes in alone, its odd byte followed by the buffer's zero.
    if (held_) {
        const std::uint64_t length = std::min(length_, sliceSize_);
        addHeld(0, length + length % 2);
    }
    stage_.reset();
    if (length_ < par2::kHeadBytes) headMd5_ = Md5(whole_).finish();
    md5_ = whole_.finish();
}

}  // namespace karvelin
