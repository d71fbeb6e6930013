/*
 * Adds multiples of one or two regions to a target, through kernels chosen on first use by what
 * the CPU offers.
 */
#include "recovery/galois_region.h"

#include "recovery/galois_field.h"

namespace karvelin::gf16 {

void MultiplyAdd(const void* source, void* target, std::uint16_t factor, std::size_t bytes) {
    static const detail::RegionMultiplyAdd kernel = [] {
        const detail::RegionMultiplyAdd vector = detail::VectorMultiplyAdd();
        return vector != nullptr ? vector : detail::PortableMultiplyAdd;
    }();
    kernel(source, target, factor, bytes);
}

void MultiplyAddPair(const void* first, std::uint16_t firstFactor, const void* second,
                     std::uint16_t secondFactor, void* target, std::size_t bytes) {
    // Null is kept here, as the fallback is two single passes and not another pair kernel.
    static const detail::RegionMultiplyAddPair kernel = detail::VectorMultiplyAddPair();
    if (kernel != nullptr) {
        kernel(first, firstFactor, second, secondFactor, target, bytes);
    } else {
        // Addition is XOR, so both passes together leave the same target as one pair pass.
        MultiplyAdd(first, target, firstFactor, bytes);
        MultiplyAdd(second, target, secondFactor, bytes);
    }
}

}  // namespace karvelin::gf16
