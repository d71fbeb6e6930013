#include <immintrin.h>

#include <array>

#include "recovery/galois_field.h"
#include "recovery/galois_region.h"

// A product c·x in GF(2^16) is linear in the bits of x: four 8 × 8 bit matrices take the low and
// the high byte of x to the low and the high byte of c·x. GFNI applies an 8 × 8 matrix to every
// byte of a vector, one matrix per 8 bytes; so each 16 bytes are sorted into their 8 low bytes and
// their 8 high bytes, both halves go through their matrices, and the sums are sorted back.
namespace karvelin::gf16::detail {

namespace {

constexpr std::size_t kVectorBytes = 64;
constexpr std::size_t kPrefetchBytes = 2048;

// The matrices of x ↦ factor · x, for the byte of x at `fromShift` and of the product at
// `toShift`, as GFNI takes them: the matrix's byte 7 − i selects the input bits of output bit i.
std::uint64_t ByteMatrix(std::uint16_t factor, int fromShift, int toShift) {
    std::uint64_t matrix = 0;
    for (int in = 0; in < 8; ++in) {
        const std::uint16_t product =
            Multiply(factor, static_cast<std::uint16_t>(1U << (in + fromShift)));
        for (int out = 0; out < 8; ++out) {
            if ((product >> (out + toShift)) & 1U)
                matrix |= std::uint64_t{1} << (8 * (7 - out) + in);
        }
    }
    return matrix;
}

#define KARVELIN_AVX512_GFNI __attribute__((target("avx512f,avx512bw,gfni")))

struct Avx512Matrices {
    __m512i sortBytes;
    __m512i turnBytes;
    __m512i unsortBytes;
    __m512i sorted;
    __m512i turned;
};

// The same 16 bytes in each quarter of a vector, given as two 64-bit halves. (The library's
// broadcasts draw a false warning from GCC 12.)
KARVELIN_AVX512_GFNI inline __m512i EachQuarter(std::uint64_t high, std::uint64_t low) {
    const auto h = static_cast<long long>(high);
    const auto l = static_cast<long long>(low);
    return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

// The product, its bytes still sorted.
KARVELIN_AVX512_GFNI inline __attribute__((always_inline)) __m512i SortedProduct(
    __m512i words, const Avx512Matrices& matrices) {
    const __m512i sorted = _mm512_shuffle_epi8(words, matrices.sortBytes);
    const __m512i turned = _mm512_shuffle_epi8(words, matrices.turnBytes);
    return _mm512_xor_si512(_mm512_gf2p8affine_epi64_epi8(sorted, matrices.sorted, 0),
                            _mm512_gf2p8affine_epi64_epi8(turned, matrices.turned, 0));
}

KARVELIN_AVX512_GFNI Avx512Matrices MatricesOf(std::uint16_t factor) {
    // Per 16 bytes, sorted: [low bytes | high bytes]; turned: [high bytes | low bytes]; and back.
    return {EachQuarter(0x0F0D0B0907050301, 0x0E0C0A0806040200),
            EachQuarter(0x0E0C0A0806040200, 0x0F0D0B0907050301),
            EachQuarter(0x0F070E060D050C04, 0x0B030A0209010800),
            EachQuarter(ByteMatrix(factor, 8, 8), ByteMatrix(factor, 0, 0)),
            EachQuarter(ByteMatrix(factor, 0, 8), ByteMatrix(factor, 8, 0))};
}

// target += Σ factor_i · source_i over `Sources` regions in one pass, as the target is what
// costs: the recovery slices are far larger than the caches.
template <std::size_t Sources>
KARVELIN_AVX512_GFNI inline __attribute__((always_inline)) void SumInto(
    const std::array<const std::uint8_t*, Sources>& from,
    const std::array<Avx512Matrices, Sources>& matrices, std::uint8_t* to, std::size_t bytes) {
    const auto sumAt = [&](std::size_t at, __mmask64 mask) KARVELIN_AVX512_GFNI {
        __m512i sum = _mm512_setzero_si512();
        for (std::size_t i = 0; i < Sources; ++i) {
            sum = _mm512_xor_si512(
                sum, SortedProduct(_mm512_maskz_loadu_epi8(mask, from[i] + at), matrices[i]));
        }
        return _mm512_shuffle_epi8(sum, matrices[0].unsortBytes);
    };
    std::size_t at = 0;
    for (; at + kVectorBytes <= bytes; at += kVectorBytes) {
        // Fetched ahead, the target comes at half again the speed.
        _mm_prefetch(reinterpret_cast<const char*>(to + at + kPrefetchBytes), _MM_HINT_T0);
        const __m512i sum = sumAt(at, ~__mmask64{0});
        _mm512_storeu_si512(to + at, _mm512_xor_si512(_mm512_loadu_si512(to + at), sum));
    }
    if (at < bytes) {
        const __mmask64 tail = (std::uint64_t{1} << (bytes - at)) - 1;
        const __m512i sum = sumAt(at, tail);
        _mm512_mask_storeu_epi8(to + at, tail,
                                _mm512_xor_si512(_mm512_maskz_loadu_epi8(tail, to + at), sum));
    }
}

KARVELIN_AVX512_GFNI void MultiplyAddAvx512(const void* source, void* target, std::uint16_t factor,
                                            std::size_t bytes) {
    if (factor == 0 || bytes == 0) return;
    SumInto<1>({static_cast<const std::uint8_t*>(source)}, {MatricesOf(factor)},
               static_cast<std::uint8_t*>(target), bytes);
}

KARVELIN_AVX512_GFNI void MultiplyAddPairAvx512(const void* first, std::uint16_t firstFactor,
                                                const void* second, std::uint16_t secondFactor,
                                                void* target, std::size_t bytes) {
    if (bytes == 0) return;
    SumInto<2>({static_cast<const std::uint8_t*>(first), static_cast<const std::uint8_t*>(second)},
               {MatricesOf(firstFactor), MatricesOf(secondFactor)},
               static_cast<std::uint8_t*>(target), bytes);
}

}  // namespace

namespace {

bool HasAvx512Gfni() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("gfni");
}

}  // namespace

RegionMultiplyAdd VectorMultiplyAdd() { return HasAvx512Gfni() ? MultiplyAddAvx512 : nullptr; }

RegionMultiplyAddPair VectorMultiplyAddPair() {
    return HasAvx512Gfni() ? MultiplyAddPairAvx512 : nullptr;
}

}  // namespace karvelin::gf16::detail
