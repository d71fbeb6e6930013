#pragma once

#include <cstddef>
#include <string>

namespace karvelin {

// 0 when this program may create files in `folder`, as the system decides it for this user
// (permission bits, ACLs, a read-only mount); otherwise the system's error number for why not.
int FolderCreationError(const std::string& folder);

// The longest file name, in bytes, that the file system of `folder` takes.
std::size_t LongestFileNameIn(const std::string& folder);

}  // namespace karvelin
