#pragma once

namespace karvelin {

// The one place the program's version is written down.
inline constexpr const char* kVersion = "5.33";

}  // namespace karvelin
