/*
 * Computes MD5 through libcrypto's EVP interface. The constructor allocates a context and starts
 * it, update feeds it bytes, and finish reads the digest and starts the same context again for the
 * next message. A moved-from object holds a null context and needs another one assigned before it
 * can hash again.
 */
#include <openssl/evp.h>

#include <new>
#include <stdexcept>
#include <utility>

#include "platform/md5.h"

namespace karvelin {

namespace {

EVP_MD_CTX* Context(void* context) { return static_cast<EVP_MD_CTX*>(context); }

void Start(void* context) {
    if (EVP_DigestInit_ex(Context(context), EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
}

}  // namespace

Md5::Md5() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    Start(context_);
}

Md5::~Md5() { EVP_MD_CTX_free(Context(context_)); }

Md5::Md5(Md5&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Md5& Md5::operator=(Md5&& other) noexcept {
    if (this != &other) {
        EVP_MD_CTX_free(Context(context_));
        context_ = std::exchange(other.context_, nullptr);
    }
    return *this;
}

void Md5::update(const void* bytes, std::size_t length) {
    // An empty piece skips the call, so its pointer may be null.
    if (length > 0 && EVP_DigestUpdate(Context(context_), bytes, length) != 1) {
        throw std::runtime_error("MD5 update failed");
    }
}

Md5Digest Md5::finish() {
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(Context(context_), digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("MD5 final failed");
    }
    // A finalised context must be initialised again before it takes more bytes.
    Start(context_);
    return digest;
}

}  // namespace karvelin
