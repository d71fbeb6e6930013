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

}  // namespace karvelin
