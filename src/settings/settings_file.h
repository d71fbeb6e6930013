#pragma once

#include <string>

namespace karvelin {

// The settings file of a program at `programPath`: "<program path>.INI" beside it when one is
// there already (portable use) or when the program runs from a writable folder outside /usr and
// /opt; otherwise karvelin.INI in the user's configuration folder.
std::string DefaultSettingsFile(const std::string& programPath);

}  // namespace karvelin
