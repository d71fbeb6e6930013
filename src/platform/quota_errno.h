#pragma once

#include <cerrno>

namespace karvelin {

// The errno value of a full disk quota. Windows has none: its file errors come with its own codes.
#ifdef EDQUOT
inline constexpr int kQuotaExceeded = EDQUOT;
#else
inline constexpr int kQuotaExceeded = -1;
#endif

}  // namespace karvelin
