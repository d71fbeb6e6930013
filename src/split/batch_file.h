#pragma once

#include <string>
#include <vector>

#include "platform/file.h"

namespace karvelin {

// The lines that rebuild the source in the command processor: copy /b  "a.001" + "a.002" "a.avi"
// (names only, no folders), split into several lines where one would pass the processor's
// 8,191-character limit, each after the first appending to the file the first made. A "%" in a
// name is doubled, so that the command processor reads it as itself.
std::vector<std::string> CopyCommands(const std::vector<std::string>& partNames,
                                      const std::string& sourceName);

// Why a batch file cannot rejoin parts of this name (code page 850 cannot write it, or it holds a
// double quote or a control character): the note to show; "" when it can.
std::string BatchFileNameProblem(const std::string& name);

// `targetPath` with the extension ".bat".
std::string BatchFilePath(const std::string& targetPath);

// Writes the batch file beside `targetPath` (extension ".bat"), whole or not at all: twelve fixed
// lines and the copy commands; for names beyond ASCII with the code page set around them, and
// between several commands a stop after a failed one. Written in code page 850, in which a
// short ASCII name gives the same thirteen lines as Windows-1252. Throws FileError;
// std::invalid_argument when the text is not writable in code page 850.
void WriteBatchFile(const std::string& targetPath, const std::vector<std::string>& copyCommands,
                    const std::string& webAddress, const NewFileOptions& options = {});

}  // namespace karvelin
