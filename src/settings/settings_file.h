#pragma once

#include <string>

namespace karvelin {

// The settings file of a program at `programPath`: "<program path>.INI" beside it for portable
// use, otherwise karvelin.INI in the user's configuration folder. Portable is a writable
// program folder here; on Windows, where programs lie in folders their users may not write, a
// settings file already beside the program, else %APPDATA%\Karvelin.
std::string DefaultSettingsFile(const std::string& programPath);

}  // namespace karvelin
