#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace karvelin {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 over bytes fed in pieces, as the PAR2 format names its packets, files and slices; from the
// system's own library, as SHA-256 is. Not for anything that must resist a forger: the set's
// SHA-256 sums do that.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(Md5&& other) noexcept;
    Md5& operator=(Md5&& other) noexcept;
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void update(const void* bytes, std::size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the hasher then starts afresh.
    Md5Digest finish();

private:
    void* context_;  // the library's hash state, kept out of this header
};

Md5Digest Md5Of(std::string_view bytes);

}  // namespace karvelin
