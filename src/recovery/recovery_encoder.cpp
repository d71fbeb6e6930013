/*
 * Sums PAR2 recovery slices in memory while the input slices arrive in pieces, in any order and
 * from several threads. Both entry points check the slice index, then hand addUnderLocks a lambda
 * that multiplies the input by its factor and adds it onto one target stretch. Locks go by
 * position within the slice, so one lock covers that stretch in all recovery slices. slice() takes
 * no lock and must be read after the last add.
 */
#include "recovery/recovery_encoder.h"

#include <algorithm>
#include <stdexcept>

#include "recovery/galois_field.h"
#include "recovery/par2_packets.h"

namespace karvelin {

namespace {

constexpr std::uint64_t kStripeBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kBoundary = 64;

}  // namespace

// Rounds each region up to 64 bytes (100 becomes 128) and allocates 64 spare ones, so that base_
// can move to the next boundary: by 48 for an address 16 past one, by 0 for an address already on
// one, which is what the outer remainder is for.
AlignedRegions::AlignedRegions(std::size_t count, std::uint64_t bytes)
    : stride_((bytes + kBoundary - 1) / kBoundary * kBoundary),
      storage_(count * stride_ + kBoundary, 0) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    base_ = storage_.data() + (kBoundary - address % kBoundary) % kBoundary;
}

RecoveryEncoder::RecoveryEncoder(std::uint64_t sliceSize, std::uint32_t count,
                                 std::uint64_t inputSlices)
    : sliceSize_(sliceSize),
      count_(count),
      logs_(par2::InputSliceLogs(inputSlices)),
      slices_(count, sliceSize),
      stripes_(std::make_unique<std::mutex[]>(sliceSize / kStripeBytes + 1)) {}

template <typename Sum>
void RecoveryEncoder::addUnderLocks(std::uint64_t offset, std::size_t length, const Sum& sum) {
    if (offset + length > sliceSize_ || length % 2 != 0) {
        throw std::logic_error("recovery input out of its slice");
    }
    for (std::size_t done = 0; done < length;) {
        const std::uint64_t stripe = (offset + done) / kStripeBytes;
        // Ends the step at the stripe's border: 100000 bytes at offset 1000000 become 48576 under
        // lock 0 and 51424 under lock 1.
        const auto step = static_cast<std::size_t>(
            std::min<std::uint64_t>(length - done, (stripe + 1) * kStripeBytes - offset - done));
        std::lock_guard lock(stripes_[stripe]);
        for (std::uint32_t exponent = 0; exponent < count_; ++exponent) {
            sum(exponent, slices_.region(exponent) + offset + done, done, step);
        }
        done += step;
    }
}

void RecoveryEncoder::add(std::uint64_t index, std::uint64_t offset, const std::uint8_t* bytes,
                          std::size_t length) {
    if (index >= logs_.size()) throw std::logic_error("recovery input out of its slice");
    addUnderLocks(
        offset, length,
        [&](std::uint32_t exponent, std::uint8_t* target, std::size_t done, std::size_t step) {
            gf16::MultiplyAdd(bytes + done, target, par2::SliceFactor(logs_[index], exponent),
                              step);
        });
}

// Both inputs go in under the same lock, so a stretch is locked and walked once instead of twice.
void RecoveryEncoder::addPair(std::uint64_t firstIndex, std::uint64_t secondIndex,
                              std::uint64_t offset, const std::uint8_t* firstBytes,
                              const std::uint8_t* secondBytes, std::size_t length) {
    if (firstIndex >= logs_.size() || secondIndex >= logs_.size()) {
        throw std::logic_error("recovery input out of its slice");
    }
    addUnderLocks(
        offset, length,
        [&](std::uint32_t exponent, std::uint8_t* target, std::size_t done, std::size_t step) {
            gf16::MultiplyAddPair(firstBytes + done, par2::SliceFactor(logs_[firstIndex], exponent),
                                  secondBytes + done,
                                  par2::SliceFactor(logs_[secondIndex], exponent), target, step);
        });
}

}  // namespace karvelin
