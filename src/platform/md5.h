#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karvelin {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 over bytes fed in pieces, as the PAR2 format names its packets, files and slices. Our own
// code rather than the system's: PAR2 hashes every byte twice over (the file and its slices),
// and only code of our own can take two hashes in one pass and copy a hash midway. Not for
// anything that must resist a forger: the set's SHA-256 sums do that.
class Md5 {
public:
    // A copy goes on from where the original stands: the digest of a prefix without a second
    // pass over it.
    Md5() = default;

    void update(const void* bytes, std::size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the hasher then starts afresh.
    Md5Digest finish();

    // Feeds the same bytes to both hashers, in about the time one of them takes: each MD5 step
    // waits on the one before, so two hashes interleaved keep the CPU's other units busy.
    static void UpdateBoth(Md5& first, Md5& second, const void* bytes, std::size_t length);

private:
    static constexpr std::size_t kBlockBytes = 64;
    using State = std::array<std::uint32_t, 4>;
    static constexpr State kStart{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

    // Completes the pending block from `bytes`; the count of bytes taken.
    std::size_t fillPending(const unsigned char* bytes, std::size_t length);
    void keepTail(const unsigned char* bytes, std::size_t length);

    State state_ = kStart;
    std::uint64_t length_ = 0;  // bytes fed
    std::array<unsigned char, kBlockBytes> pending_{};
};

Md5Digest Md5Of(std::string_view bytes);

}  // namespace karvelin
