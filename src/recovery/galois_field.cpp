/*
 * Does single-word arithmetic in GF(2^16) through logarithm tables, and inverts matrices over that
 * field with it. A product becomes a sum of logarithms modulo 65535, so 0, which has no logarithm,
 * is handled before any lookup. The tables are built on first use and only read afterwards.
 */
#include "recovery/galois_field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <utility>

namespace karvelin::gf16 {

static_assert(std::endian::native == std::endian::little,
              "PAR2 words are little-endian; a big-endian build must swap them");

namespace {

constexpr std::uint32_t kPolynomial = 0x1100B;
constexpr std::uint32_t kOrder = 65535;  // of the multiplicative group

// Logarithms to base 2 for single products; the regions have a file of their own.
struct Tables {
    std::array<std::uint16_t, 65536> log{};
    std::array<std::uint16_t, kOrder> antilog{};

    Tables() {
        std::uint32_t value = 1;
        // The powers of 2 pass through all 65535 non-zero values before they repeat, so only
        // log[0] is left unset; its 0 is no logarithm.
        for (std::uint32_t exponent = 0; exponent < kOrder; ++exponent) {
            antilog[exponent] = static_cast<std::uint16_t>(value);
            log[value] = static_cast<std::uint16_t>(exponent);
            value <<= 1;
            // Doubling 0x8000 gives 0x10000, which the XOR brings back into 16 bits as 0x100B.
            if (value & 0x10000) value ^= kPolynomial;
        }
    }
};

const Tables& LogTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

std::uint16_t Multiply(std::uint16_t a, std::uint16_t b) {
    if (a == 0 || b == 0) return 0;
    const Tables& tables = LogTables();
    // Two logarithms add up to at most 131068, hence the 32-bit sum and the modulo.
    return tables.antilog[(std::uint32_t{tables.log[a]} + tables.log[b]) % kOrder];
}

std::uint16_t Inverse(std::uint16_t a) {
    if (a == 0) throw std::domain_error("0 has no inverse");
    const Tables& tables = LogTables();
    // The modulo is for a = 1: its logarithm 0 would otherwise give index 65535, one past the end.
    return tables.antilog[(kOrder - tables.log[a]) % kOrder];
}

std::uint16_t PowerOfTwo(std::uint64_t exponent) { return LogTables().antilog[exponent % kOrder]; }

std::uint16_t Power(std::uint16_t base, std::uint32_t exponent) {
    if (exponent == 0) return 1;
    if (base == 0) return 0;
    // The product of logarithm and exponent can exceed 32 bits.
    return PowerOfTwo(std::uint64_t{LogTables().log[base]} * exponent);
}

// Gauss-Jordan elimination: each row step that turns `rows` into the identity is repeated on
// `inverse`, which starts as the identity.
std::optional<std::vector<std::uint16_t>> Invert(std::vector<std::uint16_t> rows, std::size_t n) {
    std::vector<std::uint16_t> inverse(n * n, 0);
    for (std::size_t i = 0; i < n; ++i) inverse[i * n + i] = 1;
    for (std::size_t column = 0; column < n; ++column) {
        // Field arithmetic is exact, so the first non-zero entry will do as pivot, whatever its
        // size.
        std::size_t pivot = column;
        while (pivot < n && rows[pivot * n + column] == 0) ++pivot;
        if (pivot == n) return std::nullopt;
        if (pivot != column) {
            std::swap_ranges(rows.begin() + pivot * n, rows.begin() + (pivot + 1) * n,
                             rows.begin() + column * n);
            std::swap_ranges(inverse.begin() + pivot * n, inverse.begin() + (pivot + 1) * n,
                             inverse.begin() + column * n);
        }
        const std::uint16_t scale = Inverse(rows[column * n + column]);
        for (std::size_t j = 0; j < n; ++j) {
            rows[column * n + j] = Multiply(rows[column * n + j], scale);
            inverse[column * n + j] = Multiply(inverse[column * n + j], scale);
        }
        for (std::size_t row = 0; row < n; ++row) {
            // Copied first, as the loop below turns this very entry into 0.
            const std::uint16_t factor = rows[row * n + column];
            if (row == column || factor == 0) continue;
            for (std::size_t j = 0; j < n; ++j) {
                rows[row * n + j] ^= Multiply(factor, rows[column * n + j]);
                inverse[row * n + j] ^= Multiply(factor, inverse[column * n + j]);
            }
        }
    }
    return inverse;
}

}  // namespace karvelin::gf16
