#pragma once

#include <cstddef>
#include <string>

namespace karvelin {

// How many random bytes pick a hidden name.
constexpr std::size_t kHiddenRandomLength = 10;

// The hidden name in the folder of `path` that the `kHiddenRandomLength` bytes of `random`
// pick; the system's files give HiddenNameBeside its random bytes.
std::string HiddenNameFromRandom(const std::string& path, const unsigned char* random);

}  // namespace karvelin
