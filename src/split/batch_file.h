#pragma once

#include <string>
#include <vector>

namespace karvelin {

// The last line of the batch file: copy /b  "a.001" + "a.002" "a.avi" (names only, no folders).
std::string CopyCommand(const std::vector<std::string>& partNames, const std::string& sourceName);

// Writes the thirteen-line batch file beside `targetPath` (extension ".bat"). Throws FileError.
void WriteBatchFile(const std::string& targetPath, const std::string& copyCommand,
                    const std::string& webAddress);

}  // namespace karvelin
