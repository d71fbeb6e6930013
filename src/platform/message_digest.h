#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karvelin {

enum class DigestKind { Md5, Sha256 };

// A digest over bytes fed in pieces; libcrypto picks the CPU's instructions where there are.
template <DigestKind Kind, std::size_t Bytes>
class MessageDigest {
public:
    using Digest = std::array<std::uint8_t, Bytes>;

    MessageDigest();
    ~MessageDigest();
    MessageDigest(MessageDigest&& other) noexcept;
    MessageDigest& operator=(MessageDigest&& other) noexcept;
    MessageDigest(const MessageDigest&) = delete;
    MessageDigest& operator=(const MessageDigest&) = delete;

    void update(const void* bytes, std::size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the hasher then starts afresh.
    Digest finish();

private:
    void* context_;  // EVP_MD_CTX, kept out of this header
};

extern template class MessageDigest<DigestKind::Md5, 16>;
extern template class MessageDigest<DigestKind::Sha256, 32>;

}  // namespace karvelin
