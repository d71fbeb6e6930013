#include <array>

#include "recovery/galois_field.h"
#include "recovery/galois_region.h"

// Regions by two tables per factor, one for each byte of a word: where gf-complete is not to be
// had (the Windows build). Slower than its vector code, the same products.
namespace karvelin::gf16::detail {

void PortableMultiplyAdd(const void* source, void* target, std::uint16_t factor,
                         std::size_t bytes) {
    if (factor == 0 || bytes == 0) return;
    std::array<std::uint16_t, 256> low{};
    std::array<std::uint16_t, 256> high{};
    for (std::uint16_t byte = 0; byte < 256; ++byte) {
        low[byte] = Multiply(factor, byte);
        high[byte] = Multiply(factor, static_cast<std::uint16_t>(byte << 8));
    }
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(target);
    for (std::size_t at = 0; at + 1 < bytes; at += 2) {
        const auto product = static_cast<std::uint16_t>(low[from[at]] ^ high[from[at + 1]]);
        to[at] ^= static_cast<unsigned char>(product & 0xFF);
        to[at + 1] ^= static_cast<unsigned char>(product >> 8);
    }
}

}  // namespace karvelin::gf16::detail
