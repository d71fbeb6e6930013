#pragma once

#include <string>

namespace karvelin {

// Escaping for the files the Linux desktop reads. Every path written into such a file goes
// through one of these, so no folder name can change what the file does.

// A value of a desktop entry's string key: backslash, line breaks and tabs escaped, a leading
// blank kept as \s.
std::string DesktopEntryString(const std::string& text);

// The value of an Exec key that starts `program` with `fieldCode` (such as %f) as its argument.
// The program is quoted in whole, so blanks, quotes, $, ` and % in its path reach it unchanged.
std::string DesktopExecValue(const std::string& program, const std::string& fieldCode);

// `text` as one word for a POSIX shell: single-quoted, inner quotes spelled '\''.
std::string ShellQuoted(const std::string& text);

}  // namespace karvelin
