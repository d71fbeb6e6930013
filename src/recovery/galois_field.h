#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace karvelin::gf16 {

// Arithmetic in GF(2^16) with the generator polynomial x^16 + x^12 + x^3 + x + 1, as PAR2 2.0
// computes its recovery slices. Addition is XOR.
std::uint16_t Multiply(std::uint16_t a, std::uint16_t b);
// `a` must not be 0.
std::uint16_t Inverse(std::uint16_t a);
// 2 to the power `exponent`.
std::uint16_t PowerOfTwo(std::uint64_t exponent);
// `base` to the power `exponent`; 0 to the power 0 is 1.
std::uint16_t Power(std::uint16_t base, std::uint32_t exponent);

// Regions are worked on in this alignment: `source` and `target` must lie alike modulo it.
inline constexpr std::size_t kRegionAlignment = 16;

// target += factor * source, word by word, the words 16-bit little-endian; `bytes` is even.
void MultiplyAdd(const void* source, void* target, std::uint16_t factor, std::size_t bytes);
// target += firstFactor * first + secondFactor * second: one pass over a large target instead of
// two. All three lie alike modulo the alignment.
void MultiplyAddPair(const void* first, std::uint16_t firstFactor, const void* second,
                     std::uint16_t secondFactor, void* target, std::size_t bytes);

// The inverse of the n × n matrix `rows` (row after row); nothing when it is singular.
std::optional<std::vector<std::uint16_t>> Invert(std::vector<std::uint16_t> rows, std::size_t n);

}  // namespace karvelin::gf16
