/*
 * Implements the MD5 and SHA-256 hashers as one template over libcrypto's EVP interface. Kind
 * selects the algorithm whenever a context is started, and Bytes sets the size of the digest
 * array. The context is started on construction and again at the end of finish, so update can
 * follow either one directly.
 */
#include "platform/message_digest.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>
#include <utility>

namespace karvelin {

namespace {

EVP_MD_CTX* Context(void* context) { return static_cast<EVP_MD_CTX*>(context); }

// Every kind other than Md5 gets SHA-256, so a further DigestKind needs its own case here.
const EVP_MD* Algorithm(DigestKind kind) {
    return kind == DigestKind::Md5 ? EVP_md5() : EVP_sha256();
}

void Start(void* context, DigestKind kind) {
    if (EVP_DigestInit_ex(Context(context), Algorithm(kind), nullptr) != 1) {
        throw std::runtime_error("the digest is not available");
    }
}

}  // namespace

template <DigestKind Kind, std::size_t Bytes>
MessageDigest<Kind, Bytes>::MessageDigest() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    Start(context_, Kind);
}

template <DigestKind Kind, std::size_t Bytes>
MessageDigest<Kind, Bytes>::~MessageDigest() {
    EVP_MD_CTX_free(Context(context_));
}

template <DigestKind Kind, std::size_t Bytes>
MessageDigest<Kind, Bytes>::MessageDigest(MessageDigest&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)) {}

template <DigestKind Kind, std::size_t Bytes>
MessageDigest<Kind, Bytes>& MessageDigest<Kind, Bytes>::operator=(MessageDigest&& other) noexcept {
    if (this != &other) {
        EVP_MD_CTX_free(Context(context_));
        context_ = std::exchange(other.context_, nullptr);
    }
    return *this;
}

template <DigestKind Kind, std::size_t Bytes>
void MessageDigest<Kind, Bytes>::update(const void* bytes, std::size_t length) {
    if (length > 0 && EVP_DigestUpdate(Context(context_), bytes, length) != 1) {
        throw std::runtime_error("the digest update failed");
    }
}

template <DigestKind Kind, std::size_t Bytes>
typename MessageDigest<Kind, Bytes>::Digest MessageDigest<Kind, Bytes>::finish() {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(Context(context_), digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("the digest final failed");
    }
    // The final call closes the context; without a new start the next update would have nothing
    // valid to add to.
    Start(context_, Kind);
    return digest;
}

// The member definitions are in this file, so a kind used elsewhere must be instantiated here.
// Bytes has to equal the algorithm's output size, because libcrypto writes that many bytes into
// the array.
template class MessageDigest<DigestKind::Md5, 16>;
template class MessageDigest<DigestKind::Sha256, 32>;

}  // namespace karvelin
