/*
 * Computes MD5 incrementally: input first completes a partly filled block, whole blocks are then
 * compressed straight from the caller's memory, and the rest is kept for the next call. The total
 * length also tells how many bytes are pending, so it must advance with every byte taken. Two
 * hashers can be driven over the same input with their steps interleaved, even when their pending
 * blocks are filled to different points. Finishing feeds the padding through the ordinary update
 * path and then resets the hasher.
 */
#include "platform/md5.h"

#include <bit>
#include <cstring>
#include <utility>

namespace karvelin {

// Both LoadWords and finish copy words as raw bytes, which gives MD5's byte order only on such a
// machine.
static_assert(std::endian::native == std::endian::little,
              "MD5 reads little-endian words; a big-endian build must swap them");

namespace {

using Words = std::array<std::uint32_t, 16>;

constexpr std::array<std::uint32_t, 64> kSines{
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::array<int, 16> kShifts{7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// Which message word a step mixes in; each group of 16 steps visits all 16 words once, in its own
// order. Step 17 takes (5 * 17 + 1) % 16 = 6.
constexpr std::size_t WordOf(std::size_t step) {
    switch (step / 16) {
        case 0:
            return step;
        case 1:
            return (5 * step + 1) % 16;
        case 2:
            return (3 * step + 5) % 16;
        default:
            return (7 * step) % 16;
    }
}

Words LoadWords(const unsigned char* block) {
    Words words;
    // Copied rather than cast, since a block inside the caller's buffer may have any alignment.
    std::memcpy(words.data(), block, sizeof(words));
    return words;
}

// One state's registers; a step reads b, c and d and replaces a, and the roles turn by one.
struct Lanes {
    std::uint32_t a, b, c, d;
};

// The part of a step that waits on b, the latest result, is kept short: what needs only the
// older c and d is summed first.
template <std::size_t Step>
inline void Round(Lanes& s, const Words& m) {
    std::uint32_t sum = s.a + kSines[Step] + m[WordOf(Step)];
    if constexpr (Step < 16) {
        // Picks c where b has a one bit and d where it has a zero, without needing ~b.
        sum += ((s.c ^ s.d) & s.b) ^ s.d;
    } else if constexpr (Step < 32) {
        // The two terms can never share a set bit, as one is masked by ~d and the other by d, so
        // adding them separately equals or-ing them first.
        sum += (s.c & ~s.d);
        sum += (s.b & s.d);
    } else if constexpr (Step < 48) {
        sum += (s.c ^ s.d) ^ s.b;
    } else {
        sum += (s.b | ~s.d) ^ s.c;
    }
    // Four shifts per group of 16 steps, used in turn: step 17 reads entry 1 * 4 + 1 = 5, a
    // rotation by 9.
    const std::uint32_t next = s.b + std::rotl(sum, kShifts[Step / 16 * 4 + Step % 4]);
    // After 64 turns, a multiple of four, each register is back in its own place, which AddInto
    // relies on.
    s = {s.d, next, s.b, s.c};
}

template <std::size_t... Steps>
inline void Rounds(Lanes& first, const Words& firstWords, Lanes* second, const Words* secondWords,
                   std::index_sequence<Steps...>) {
    // The comma folds run the steps strictly in order. With a second hash, each step is done for
    // both before the next one starts; without one, secondWords is never read.
    if (second == nullptr) {
        (Round<Steps>(first, firstWords), ...);
    } else {
        ((Round<Steps>(first, firstWords), Round<Steps>(*second, *secondWords)), ...);
    }
}

void AddInto(std::array<std::uint32_t, 4>& state, const Lanes& lanes) {
    state[0] += lanes.a;
    state[1] += lanes.b;
    state[2] += lanes.c;
    state[3] += lanes.d;
}

void Compress(std::array<std::uint32_t, 4>& state, const unsigned char* block) {
    const Words words = LoadWords(block);
    Lanes lanes{state[0], state[1], state[2], state[3]};
    Rounds(lanes, words, nullptr, nullptr, std::make_index_sequence<64>());
    AddInto(state, lanes);
}

void CompressBoth(std::array<std::uint32_t, 4>& first, const unsigned char* firstBlock,
                  std::array<std::uint32_t, 4>& second, const unsigned char* secondBlock) {
    const Words firstWords = LoadWords(firstBlock);
    const Words secondWords = LoadWords(secondBlock);
    Lanes a{first[0], first[1], first[2], first[3]};
    Lanes b{second[0], second[1], second[2], second[3]};
    Rounds(a, firstWords, &b, &secondWords, std::make_index_sequence<64>());
    AddInto(first, a);
    AddInto(second, b);
}

}  // namespace

// Returns 0 when nothing is pending, so whole blocks skip the copy. If the input is too short to
// complete the block, all of it is taken and nothing is compressed.
std::size_t Md5::fillPending(const unsigned char* bytes, std::size_t length) {
    const std::size_t held = length_ % kBlockBytes;
    if (held == 0) return 0;
    const std::size_t taken = std::min(length, kBlockBytes - held);
    std::memcpy(pending_.data() + held, bytes, taken);
    length_ += taken;
    if (held + taken == kBlockBytes) Compress(state_, pending_.data());
    return taken;
}

// Needs an empty pending block and fewer than 64 bytes, since it writes from the start of the
// buffer.
void Md5::keepTail(const unsigned char* bytes, std::size_t length) {
    std::memcpy(pending_.data(), bytes, length);
    length_ += length;
}

void Md5::update(const void* bytes, std::size_t length) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    const std::size_t taken = fillPending(next, length);
    next += taken;
    length -= taken;
    for (; length >= kBlockBytes; next += kBlockBytes, length -= kBlockBytes) {
        Compress(state_, next);
        length_ += kBlockBytes;
    }
    // Bytes left here mean the pending block is empty: fillPending either completed it or used up
    // the input.
    if (length > 0) keepTail(next, length);
}

void Md5::UpdateBoth(Md5& first, Md5& second, const void* bytes, std::size_t length) {
    const auto* start = static_cast<const unsigned char*>(bytes);
    // Each hash completes its pending block alone; from there on both take whole blocks.
    std::size_t firstAt = first.fillPending(start, length);
    std::size_t secondAt = second.fillPending(start, length);
    // A hasher whose block is still incomplete has taken all the input, so this loop does not run.
    // With 10 and 0 bytes held and 128 fed, the positions start at 54 and 0, and one shared pass
    // moves them to 118 and 64.
    while (firstAt + kBlockBytes <= length && secondAt + kBlockBytes <= length) {
        CompressBoth(first.state_, start + firstAt, second.state_, start + secondAt);
        firstAt += kBlockBytes;
        secondAt += kBlockBytes;
        first.length_ += kBlockBytes;
        second.length_ += kBlockBytes;
    }
    // What one hasher has left can still include a whole block, as the second does in that
    // example, so the full update is used.
    first.update(start + firstAt, length - firstAt);
    second.update(start + secondAt, length - secondAt);
}

Md5Digest Md5::finish() {
    // Taken before the padding is fed, because update adds the padding to length_ as well.
    const std::uint64_t bits = length_ * 8;
    std::array<unsigned char, 2 * kBlockBytes> padding{};
    padding[0] = 0x80;
    const std::size_t held = length_ % kBlockBytes;
    // Leaves exactly 8 bytes of the last block for the bit count. With 3 bytes held, 53 are padded
    // and 3 + 53 + 8 = 64; with 56 held there is no room left, so 64 are padded and a second block
    // is filled.
    const std::size_t padBytes = (held < 56 ? 56 : 120) - held;
    for (std::size_t i = 0; i < 8; ++i) {
        // The bit count goes in lowest byte first.
        padding[padBytes + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    update(padding.data(), padBytes + 8);
    Md5Digest digest{};
    std::memcpy(digest.data(), state_.data(), digest.size());
    *this = Md5();
    return digest;
}

Md5Digest Md5Of(std::string_view bytes) {
    Md5 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

}  // namespace karvelin
