#pragma once

#include <string>

namespace karvelin {

// Whether this program may create files in `folder`, as the system decides it for this user
// (permission bits, ACLs, a read-only mount); false for a missing folder.
bool CanCreateFilesIn(const std::string& folder);

}  // namespace karvelin
