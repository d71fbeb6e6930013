#include <windows.h>
// bcrypt.h builds on the types of windows.h.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/sha256.h"

namespace karvelin {

namespace {

// The provider is opened once and shared; CNG allows that across threads.
BCRYPT_ALG_HANDLE Provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
            throw std::runtime_error("SHA-256 is not available");
        }
        return opened;
    }();
    return provider;
}

void* NewHash() {
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!BCRYPT_SUCCESS(BCryptCreateHash(Provider(), &hash, nullptr, 0, nullptr, 0, 0))) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return hash;
}

void FreeHash(void* hash) {
    if (hash != nullptr) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(hash));
}

}  // namespace

Sha256::Sha256() : context_(NewHash()) {}

Sha256::~Sha256() { FreeHash(context_); }

Sha256::Sha256(Sha256&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
    if (this != &other) {
        FreeHash(context_);
        context_ = std::exchange(other.context_, nullptr);
    }
    return *this;
}

void Sha256::update(const void* bytes, std::size_t length) {
    auto* next = static_cast<UCHAR*>(const_cast<void*>(bytes));
    // CNG takes at most 4 GiB less one byte per call.
    while (length > 0) {
        const auto piece = static_cast<ULONG>(std::min<std::size_t>(length, 1u << 30));
        if (!BCRYPT_SUCCESS(
                BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(context_), next, piece, 0))) {
            throw std::runtime_error("SHA-256 update failed");
        }
        next += piece;
        length -= piece;
    }
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(context_), digest.data(),
                                         static_cast<ULONG>(digest.size()), 0))) {
        throw std::runtime_error("SHA-256 final failed");
    }
    // A finished CNG hash takes no more data; the next one starts with a fresh handle.
    void* fresh = NewHash();
    FreeHash(std::exchange(context_, fresh));
    return digest;
}

}  // namespace karvelin
