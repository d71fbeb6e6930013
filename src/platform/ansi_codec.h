#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karvelin {

// The program's own text files are Windows-1252; strings inside the program are UTF-8.

// Every byte decodes (the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the
// control characters of the same number).
std::string AnsiToUtf8(std::string_view ansi);

// Nothing when the text is not valid UTF-8 or holds a character Windows-1252 cannot write.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// The DOS code page 850 (Western European), in which batch files are read by the command
// processor; nothing when the text is not valid UTF-8 or holds a character 850 cannot write.
std::optional<std::string> Utf8ToOem850(std::string_view utf8);

// As Utf8ToAnsi, but every character Windows-1252 cannot write (and every byte that is not
// valid UTF-8) becomes `replacement`.
std::string Utf8ToAnsiReplacing(std::string_view utf8, char replacement = '?');

// How the settings and language files hold a text: Windows-1252 wherever that code page holds
// it, so older files read and write exactly as before, and UTF-8 where it does not (a Cyrillic
// or Japanese folder name), so no path is lost. A stored text that is valid UTF-8 and has a byte
// of 0x80 or above is UTF-8; any other is Windows-1252.
std::string StoredTextToUtf8(std::string_view stored);
// Windows-1252 when that holds `utf8` and reads back as the same text, else UTF-8; bytes that are
// not valid UTF-8 become "?".
std::string Utf8ToStoredText(std::string_view utf8);

// Whether `text` is valid UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

// `utf8` with the capital letters of Windows-1252 (ASCII, À–Þ without ×, Š, Œ, Ž, Ÿ) made
// small, for comparisons that ignore letter case. Other characters and invalid bytes stay.
std::string CaseFolded(std::string_view utf8);

}  // namespace karvelin
