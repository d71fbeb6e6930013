#include "recovery/galois_field.h"

extern "C" {
#include <gf_complete.h>
}

#include <algorithm>
#include <stdexcept>

// Regions through gf-complete, which uses the CPU's vector instructions.
namespace karvelin::gf16 {

namespace {

struct RegionField {
    gf_t field{};
    RegionField() {
        // The library's default for w = 16 is our polynomial.
        if (gf_init_easy(&field, 16) == 0) throw std::runtime_error("GF(2^16) is not available");
    }
    ~RegionField() { gf_free(&field, 1); }
    RegionField(const RegionField&) = delete;
    RegionField& operator=(const RegionField&) = delete;
};

gf_t& Region() {
    static RegionField region;
    return region.field;
}

}  // namespace

void MultiplyAdd(const void* source, void* target, std::uint16_t factor, std::size_t bytes) {
    if (factor == 0 || bytes == 0) return;
    gf_t& field = Region();
    // The library counts bytes in an int.
    constexpr std::size_t kStep = std::size_t{1} << 30;
    auto* from = static_cast<char*>(const_cast<void*>(source));
    auto* to = static_cast<char*>(target);
    while (bytes > 0) {
        const std::size_t step = std::min(bytes, kStep);
        field.multiply_region.w32(&field, from, to, factor, static_cast<int>(step), 1);
        from += step;
        to += step;
        bytes -= step;
    }
}

}  // namespace karvelin::gf16
