#include <immintrin.h>

#include <array>
#include <cstring>

#include "recovery/crc32.h"

// The CRC is the remainder of the bytes, read as one long polynomial, by the CRC's polynomial P.
// Bytes far ahead change the remainder only through x^n mod P: so the bytes are held in four
// 16-byte sums, each moved 64 bytes on at a time by two carry-less products with such
// remainders, and the last 16 bytes of the one sum they add to, with what is left over, go to
// zlib. The bits are reflected, as zlib keeps them: the first byte's lowest bit is the highest
// power.
namespace karvelin::detail {

namespace {

constexpr std::uint64_t kPolynomial = 0x104C11DB7;

// x^n mod P, in the plain order of bits.
std::uint32_t PowerOfX(int n) {
    std::uint64_t value = 1;
    for (int i = 0; i < n; ++i) {
        value <<= 1;
        if (value & (std::uint64_t{1} << 32)) value ^= kPolynomial;
    }
    return static_cast<std::uint32_t>(value);
}

// A remainder as a factor: reflected, the coefficient of x^u at bit 63 − u. The product of a
// 16-byte half with it then lands one bit short of its place, hence one power less.
std::uint64_t Factor(int n) {
    const std::uint32_t power = PowerOfX(n - 1);
    std::uint64_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if ((power >> bit) & 1U) reflected |= std::uint64_t{1} << (63 - bit);
    }
    return reflected;
}

// The two factors that move 16 bytes on by `bits`: the first 8 bytes stand 64 bits further off.
struct Move {
    explicit Move(int bits) : earlier(Factor(bits + 64)), later(Factor(bits)) {}
    std::uint64_t earlier;
    std::uint64_t later;
};

#define KARVELIN_PCLMUL __attribute__((target("pclmul,sse4.1")))

KARVELIN_PCLMUL inline __m128i Factors(const Move& move) {
    return _mm_set_epi64x(static_cast<long long>(move.later), static_cast<long long>(move.earlier));
}

KARVELIN_PCLMUL inline __m128i Moved(__m128i sum, __m128i factors) {
    return _mm_xor_si128(_mm_clmulepi64_si128(sum, factors, 0x00),
                         _mm_clmulepi64_si128(sum, factors, 0x11));
}

KARVELIN_PCLMUL std::uint32_t FoldedCrc32(std::uint32_t crc, const void* bytes,
                                          std::size_t length) {
    constexpr std::size_t kBlock = 64;
    if (length < 2 * kBlock) return PortableCrc32(crc, bytes, length);
    static const std::array<Move, 4> moves{Move(512), Move(384), Move(256), Move(128)};
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    const auto load = [](const std::uint8_t* from) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    };
    // zlib's running value, inverted, is the same as those bits added to the first four bytes.
    __m128i sum0 = _mm_xor_si128(load(at), _mm_cvtsi32_si128(static_cast<int>(~crc)));
    __m128i sum1 = load(at + 16);
    __m128i sum2 = load(at + 32);
    __m128i sum3 = load(at + 48);
    at += kBlock;
    length -= kBlock;
    const __m128i block = Factors(moves[0]);
    for (; length >= kBlock; at += kBlock, length -= kBlock) {
        sum0 = _mm_xor_si128(Moved(sum0, block), load(at));
        sum1 = _mm_xor_si128(Moved(sum1, block), load(at + 16));
        sum2 = _mm_xor_si128(Moved(sum2, block), load(at + 32));
        sum3 = _mm_xor_si128(Moved(sum3, block), load(at + 48));
    }
    const __m128i sum =
        _mm_xor_si128(_mm_xor_si128(Moved(sum0, Factors(moves[1])), Moved(sum1, Factors(moves[2]))),
                      _mm_xor_si128(Moved(sum2, Factors(moves[3])), sum3));
    std::array<std::uint8_t, 16 + kBlock> rest{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest.data()), sum);
    std::memcpy(rest.data() + 16, at, length);
    // From a running value of 0: zlib's start value is all ones, inverted.
    return PortableCrc32(0xFFFFFFFF, rest.data(), 16 + length);
}

}  // namespace

Crc32Kernel VectorCrc32() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1")) return FoldedCrc32;
    return nullptr;
}

}  // namespace karvelin::detail
