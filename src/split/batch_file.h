#pragma once

#include <string>
#include <vector>

#include "platform/file.h"

namespace karvelin {

// The last line of the batch file: copy /b  "a.001" + "a.002" "a.avi" (names only, no folders).
// A "%" in a name is doubled, so that the command processor reads it as itself.
std::string CopyCommand(const std::vector<std::string>& partNames, const std::string& sourceName);

// Why a batch file cannot rejoin parts of this name (Windows-1252 cannot write it, or it holds a
// double quote or a control character): the note to show; "" when it can.
std::string BatchFileNameProblem(const std::string& name);

// `targetPath` with the extension ".bat".
std::string BatchFilePath(const std::string& targetPath);

// Writes the thirteen-line batch file beside `targetPath` (extension ".bat"), whole or not at
// all. Throws FileError; std::invalid_argument when the text is not writable in Windows-1252.
void WriteBatchFile(const std::string& targetPath, const std::string& copyCommand,
                    const std::string& webAddress, const NewFileOptions& options = {});

}  // namespace karvelin
