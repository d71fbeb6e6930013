#pragma once

#include <string>

namespace karvelin {

// The settings file of a program at `programPath`: "<program path>.INI" beside it when its
// folder is writable (portable use), otherwise karvelin.INI in the user's configuration folder.
std::string DefaultSettingsFile(const std::string& programPath);

}  // namespace karvelin
