#pragma once

// GCC 12 warns with -Wrestrict, in optimised builds, that `"literal" + std::string(...)` may
// copy overlapping memory (exabytes at a negative offset), though nothing overlaps: GCC bug
// 105329. These two lines go around such an expression, and only around one that draws it, so
// the warning stays on for every other place.
#if defined(__GNUC__) && !defined(__clang__)
#define KARVELIN_GCC_BUG_105329_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define KARVELIN_GCC_BUG_105329_END _Pragma("GCC diagnostic pop")
#else
#define KARVELIN_GCC_BUG_105329_BEGIN
#define KARVELIN_GCC_BUG_105329_END
#endif
