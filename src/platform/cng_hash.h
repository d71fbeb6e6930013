#pragma once

#include <cstddef>
#include <cstdint>

// A CNG hash behind an untyped pointer, for the Windows files of the hash classes.
namespace karvelin::cng {

enum class Algorithm { Sha256 };

// A fresh hash; throws std::runtime_error when the system has no such algorithm.
void* NewHash(Algorithm algorithm);
void FreeHash(void* hash);
void Update(void* hash, const void* bytes, std::size_t length);
// Writes the digest of `size` bytes to `digest` and replaces `hash` by a fresh one, as a
// finished CNG hash takes no more data.
void Finish(void*& hash, Algorithm algorithm, std::uint8_t* digest, std::size_t size);

}  // namespace karvelin::cng
