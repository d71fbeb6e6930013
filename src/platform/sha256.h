#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_digest.h"

namespace karvelin {

using Sha256 = MessageDigest<DigestKind::Sha256, 32>;
using Sha256Digest = Sha256::Digest;

Sha256Digest Sha256Of(std::string_view bytes);

// 64 lower-case hex digits.
std::string HexDigest(const Sha256Digest& digest);
// 64 hex digits in either case; nothing for anything else.
std::optional<Sha256Digest> ParseHexDigest(std::string_view text);

}  // namespace karvelin
