#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/sha256.h"

namespace karvelin {

// The checksum a set carries for each of its parts, in one place: its algorithm, its text form
// and the checksum file's extension. Another algorithm is another hasher and another name here.
using SetDigest = Sha256Digest;
using SetHasher = Sha256;

inline SetDigest SetDigestOf(std::string_view bytes) { return Sha256Of(bytes); }

// Lower-case hex, as the tool of that name writes it; read in either case.
inline constexpr std::size_t kSetDigestHexDigits = 2 * sizeof(SetDigest);
inline std::string SetDigestText(const SetDigest& digest) { return HexDigest(digest); }
inline std::optional<SetDigest> ReadSetDigest(std::string_view text) {
    return ParseHexDigest(text);
}

// How a tagged line ("SHA256 (NAME) = HEX", as written with --tag) begins.
inline constexpr std::string_view kSetDigestLineTag = "SHA256 (";

// NAME.sha256: the checksum file takes the name of the tool that checks it.
inline constexpr const char* kSetDigestFileExtension = ".sha256";

}  // namespace karvelin
