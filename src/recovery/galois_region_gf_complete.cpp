#include "recovery/galois_field.h"
#include "recovery/galois_region.h"

extern "C" {
#include <gf_complete.h>
}

#include <algorithm>
#include <stdexcept>

// Regions through gf-complete, which uses the CPU's vector instructions.
namespace karvelin::gf16::detail {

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

void PortableMultiplyAdd(const void* source, void* target, std::uint16_t factor,
                         std::size_t bytes) {
    if (factor == 0 || bytes == 0) return;
    // The library writes past the end of a region that neither starts nor ends on a 16-byte
    // boundary (and faults on a lone word there): the words before the first boundary are
    // multiplied here.
    auto* from = static_cast<char*>(const_cast<void*>(source));
    auto* to = static_cast<char*>(target);
    const std::size_t lead =
        std::min<std::size_t>(bytes, (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16);
    for (std::size_t at = 0; at + 1 < lead; at += 2) {
        const auto word = static_cast<std::uint16_t>(static_cast<unsigned char>(from[at]) |
                                                     static_cast<unsigned char>(from[at + 1]) << 8);
        const std::uint16_t product = Multiply(word, factor);
        to[at] = static_cast<char>(to[at] ^ static_cast<char>(product & 0xFF));
        to[at + 1] = static_cast<char>(to[at + 1] ^ static_cast<char>(product >> 8));
    }
    from += lead;
    to += lead;
    bytes -= lead;
    gf_t& field = Region();
    // The library counts bytes in an int.
    constexpr std::size_t kStep = std::size_t{1} << 30;
    while (bytes > 0) {
        const std::size_t step = std::min(bytes, kStep);
        field.multiply_region.w32(&field, from, to, factor, static_cast<int>(step), 1);
        from += step;
        to += step;
        bytes -= step;
    }
}

}  // namespace karvelin::gf16::detail
