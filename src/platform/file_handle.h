#pragma once

// The system's handle of an open file: a descriptor here, a HANDLE on Windows.
namespace karvelin {

#ifdef _WIN32
using FileHandle = void*;
inline constexpr FileHandle kNoFileHandle = nullptr;
#else
using FileHandle = int;
inline constexpr FileHandle kNoFileHandle = -1;
#endif

}  // namespace karvelin
