#pragma once

#include <string>

namespace karvelin {

// Brings the desktop's file-type association for descriptors and the Send To entries in line
// with the settings dialog's association box. Failures are silent.
void UpdateShellIntegration(bool enabled);

// The same for the program at `programPath`, which the written entries start.
void UpdateShellIntegration(bool enabled, const std::string& programPath);

// Writes a Send To entry `link` that starts `target`; whether it could.
bool CreateShellLink(const std::string& target, const std::string& link,
                     const std::string& description);

}  // namespace karvelin
