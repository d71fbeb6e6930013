#pragma once

#include <string>

namespace karvelin {

// The settings file of a program at `programPath`: "<program path>.INI" beside it when one is
// there already (portable use) or, here, when the program runs from a writable folder outside
// /usr and /opt; otherwise karvelin.INI in the user's configuration folder (%APPDATA%\Karvelin on
// Windows, where programs lie in folders their users may not write).
std::string DefaultSettingsFile(const std::string& programPath);

}  // namespace karvelin
