#pragma once

#include <cstdint>
#include <string>

namespace karvelin {

// The size of the regular file at `path`, which a split or a join is about to read. A FileError
// when it cannot be looked at (with the system's text), for a folder, and for a pipe, a device
// or a socket, which would block or never end.
std::int64_t RegularFileSize(const std::string& path);

}  // namespace karvelin
