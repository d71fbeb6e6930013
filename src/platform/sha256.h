#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvelin {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 over bytes fed in pieces, from the system's own library (libcrypto, CNG), which uses the
// CPU's SHA instructions where there are.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* bytes, std::size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the hasher then starts afresh.
    Sha256Digest finish();

private:
    void* context_;  // the library's hash state, kept out of this header
};

Sha256Digest Sha256Of(std::string_view bytes);

// 64 lower-case hex digits.
std::string HexDigest(const Sha256Digest& digest);
// 64 hex digits in either case; nothing for anything else.
std::optional<Sha256Digest> ParseHexDigest(std::string_view text);

}  // namespace karvelin
