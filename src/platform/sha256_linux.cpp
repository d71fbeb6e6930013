/*
 * Computes SHA-256 through OpenSSL's EVP interface. Each hasher owns one context, started at
 * construction and again after a successful finish(), so the next update() can follow at once. A
 * move leaves null in the source, which its destructor accepts.
 */
#include <openssl/evp.h>

#include <new>
#include <stdexcept>
#include <utility>

#include "platform/sha256.h"

namespace karvelin {

namespace {

EVP_MD_CTX* Context(void* context) { return static_cast<EVP_MD_CTX*>(context); }

void Start(void* context) {
    if (EVP_DigestInit_ex(Context(context), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    Start(context_);
}

Sha256::~Sha256() { EVP_MD_CTX_free(Context(context_)); }

Sha256::Sha256(Sha256&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
    if (this != &other) {
        // Without the check above, assigning a hasher to itself would free its context and keep
        // the dangling pointer.
        EVP_MD_CTX_free(Context(context_));
        context_ = std::exchange(other.context_, nullptr);
    }
    return *this;
}

void Sha256::update(const void* bytes, std::size_t length) {
    // Empty input skips the library call, so a null pointer with length 0 is fine.
    if (length > 0 && EVP_DigestUpdate(Context(context_), bytes, length) != 1) {
        throw std::runtime_error("SHA-256 update failed");
    }
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(Context(context_), digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 final failed");
    }
    // A finalised context takes no more data until it is initialised again.
    Start(context_);
    return digest;
}

}  // namespace karvelin
