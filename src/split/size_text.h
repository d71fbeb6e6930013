#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace karvelin {

// A byte count as GNU split reads one, for every place a part size is typed: a whole number
// (digits after blanks and a sign; callers refuse 0 and less), or a number with a unit: K, M, G, T,
// P, E (also KiB, MiB, ...) count in powers of 1024, KB, MB, GB, ... in powers of 1000, letter case
// aside. With a unit the number may have a decimal point ("1.44MB" is 1440000); a fraction of a
// byte is dropped. Nothing when the text is no such count or does not fit 64 bits.
std::optional<std::int64_t> ReadSizeText(const std::string& text);

}  // namespace karvelin
