#pragma once

#include <string>

namespace karvelin {

// Edits of a mimeapps.list text that touch only the default application of one type; every
// other line stays as it was.

// `desktopId` becomes the first default for `mimeType`; other defaults of the type follow it.
// Repeated calls leave one line for the type.
std::string WithDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& desktopId);

// Takes `desktopId` out of the defaults of `mimeType`: a line left without defaults goes, and a
// [Default Applications] section left empty goes with the blank line before it. Undoes
// WithDefaultApplication on a text that had no default for the type.
std::string WithoutDefaultApplication(const std::string& text, const std::string& mimeType,
                                      const std::string& desktopId);

}  // namespace karvelin
