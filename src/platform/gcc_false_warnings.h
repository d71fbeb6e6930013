#pragma once

// GCC 12 warns of a few things that are not so. Each pair of lines below goes around the code
// that draws one such warning, and only around that code, so the warning stays on everywhere
// else.
//
// GCC bug 105329: in optimised builds, -Wrestrict says `"literal" + std::string(...)` may copy
// overlapping memory (exabytes at a negative offset), though nothing overlaps.
// GCC bug 105616: with the sanitizers at -O1, -Wmaybe-uninitialized says std::regex's states
// may be used uninitialised; it points into <regex>, so the pair goes around that include.
#if defined(__GNUC__) && !defined(__clang__)
#define KARVELIN_GCC_BUG_105329_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define KARVELIN_GCC_BUG_105616_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#define KARVELIN_GCC_BUG_105329_END _Pragma("GCC diagnostic pop")
#define KARVELIN_GCC_BUG_105616_END _Pragma("GCC diagnostic pop")
#else
#define KARVELIN_GCC_BUG_105329_BEGIN
#define KARVELIN_GCC_BUG_105329_END
#define KARVELIN_GCC_BUG_105616_BEGIN
#define KARVELIN_GCC_BUG_105616_END
#endif
