/*
 * Computes SHA-256 through the cng helpers. Each hasher owns the hash state behind context_; a
 * move hands it over and leaves null in the source.
 */
#include <utility>

#include "platform/cng_hash.h"
#include "platform/sha256.h"

namespace karvelin {

Sha256::Sha256() : context_(cng::NewHash(cng::Algorithm::Sha256)) {}

Sha256::~Sha256() { cng::FreeHash(context_); }

Sha256::Sha256(Sha256&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
    if (this != &other) {
        // The check above keeps a self-assignment from freeing the state it goes on using.
        cng::FreeHash(context_);
        context_ = std::exchange(other.context_, nullptr);
    }
    return *this;
}

void Sha256::update(const void* bytes, std::size_t length) { cng::Update(context_, bytes, length); }

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    cng::Finish(context_, cng::Algorithm::Sha256, digest.data(), digest.size());
    return digest;
}

}  // namespace karvelin
