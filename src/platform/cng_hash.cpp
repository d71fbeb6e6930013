/*
 * Computes SHA-256 digests through Windows CNG. NewHash makes a hash object from a shared
 * provider, Update feeds it bytes in any number of calls, and Finish writes the digest and leaves
 * a new, empty hash in the caller's pointer. The caller owns that pointer and ends with FreeHash.
 */
#include "platform/cng_hash.h"

#include <windows.h>
// bcrypt.h builds on the types of windows.h.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace karvelin::cng {

namespace {

BCRYPT_ALG_HANDLE OpenProvider(LPCWSTR name) {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, name, nullptr, 0))) {
        throw std::runtime_error("hash algorithm is not available");
    }
    return opened;
}

// Each provider is opened once and shared; CNG allows that across threads.
BCRYPT_ALG_HANDLE Provider(Algorithm) {
    // The static is set once even when threads race here; if OpenProvider throws, the next call
    // tries again.
    static const BCRYPT_ALG_HANDLE sha256 = OpenProvider(BCRYPT_SHA256_ALGORITHM);
    return sha256;
}

BCRYPT_HASH_HANDLE Handle(void* hash) { return static_cast<BCRYPT_HASH_HANDLE>(hash); }

}  // namespace

void* NewHash(Algorithm algorithm) {
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!BCRYPT_SUCCESS(BCryptCreateHash(Provider(algorithm), &hash, nullptr, 0, nullptr, 0, 0))) {
        throw std::runtime_error("hash algorithm is not available");
    }
    return hash;
}

void FreeHash(void* hash) {
    if (hash != nullptr) BCryptDestroyHash(Handle(hash));
}

void Update(void* hash, const void* bytes, std::size_t length) {
    auto* next = static_cast<UCHAR*>(const_cast<void*>(bytes));
    // CNG takes a 32-bit length per call.
    while (length > 0) {
        // A length of 3 GiB goes in as three pieces of 1 GiB; a length of 0 makes no CNG call.
        const auto piece = static_cast<ULONG>(std::min<std::size_t>(length, 1u << 30));
        if (!BCRYPT_SUCCESS(BCryptHashData(Handle(hash), next, piece, 0))) {
            throw std::runtime_error("hash update failed");
        }
        next += piece;
        length -= piece;
    }
}

void Finish(void*& hash, Algorithm algorithm, std::uint8_t* digest, std::size_t size) {
    if (!BCRYPT_SUCCESS(BCryptFinishHash(Handle(hash), digest, static_cast<ULONG>(size), 0))) {
        throw std::runtime_error("hash final failed");
    }
    // Made before the old hash is freed, so if this throws, `hash` still points to an object the
    // caller can free.
    void* fresh = NewHash(algorithm);
    FreeHash(std::exchange(hash, fresh));
}

}  // namespace karvelin::cng
