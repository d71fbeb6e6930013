/*
 * Computes MD5 through the cng helpers, which create, feed, finish and free the hash behind
 * context_. A move leaves null in the source, whose destructor then passes that null to FreeHash.
 */
#include <utility>

#include "platform/cng_hash.h"
#include "platform/md5.h"

namespace karvelin {

Md5::Md5() : context_(cng::NewHash(cng::Algorithm::Md5)) {}

Md5::~Md5() { cng::FreeHash(context_); }

Md5::Md5(Md5&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Md5& Md5::operator=(Md5&& other) noexcept {
    // Without this check a self-assignment would free the hash and then keep the null.
    if (this != &other) {
        cng::FreeHash(context_);
        context_ = std::exchange(other.context_, nullptr);
    }
    return *this;
}

void Md5::update(const void* bytes, std::size_t length) { cng::Update(context_, bytes, length); }

Md5Digest Md5::finish() {
    Md5Digest digest{};
    cng::Finish(context_, cng::Algorithm::Md5, digest.data(), digest.size());
    return digest;
}

}  // namespace karvelin
