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

void RecoveryEncoder::add(std::uint64_t index, std::uint64_t offset, const std::uint8_t* bytes,
                          std::size_t length) {
    if (index >= logs_.size() || offset + length > sliceSize_ || length % 2 != 0) {
        throw std::logic_error("recovery input out of its slice");
    }
    while (length > 0) {
        const std::uint64_t stripe = offset / kStripeBytes;
        const auto step = static_cast<std::size_t>(
            std::min<std::uint64_t>(length, (stripe + 1) * kStripeBytes - offset));
        {
            std::lock_guard lock(stripes_[stripe]);
            for (std::uint32_t exponent = 0; exponent < count_; ++exponent) {
                gf16::MultiplyAdd(bytes, slices_.region(exponent) + offset,
                                  par2::SliceFactor(logs_[index], exponent), step);
            }
        }
        bytes += step;
        offset += step;
        length -= step;
    }
}

}  // namespace karvelin
