#pragma once

#include <string_view>

#include "platform/message_digest.h"

namespace karvelin {

// MD5, as the PAR2 format names its packets, files and slices. Not for anything that must
// resist a forger: the set's SHA-256 sums do that.
using Md5 = MessageDigest<DigestKind::Md5, 16>;
using Md5Digest = Md5::Digest;

Md5Digest Md5Of(std::string_view bytes);

}  // namespace karvelin
