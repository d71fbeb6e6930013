#pragma once

#include <string>
#include <string_view>

#include "platform/file_error.h"

// What the Windows files share: UTF-8 to and from the system's UTF-16, paths as the system takes
// them, and its errors as FileError. Built on Windows only.
namespace karvelin {

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

// `path` as the file functions take it: backslashes only, and past the classic 260-character
// limit an absolute path gets the "\\?\" prefix that lifts it. Throws FileError for a name that
// Windows keeps for a device (NUL, CON, AUX, PRN, COM1, LPT1, … with or without an extension),
// which would otherwise reach the device instead of a file, and one with a colon after the drive,
// which would name a stream inside another file.
std::wstring LongPath(const std::string& path);

// Throws the FileError that LongPath throws for a device name.
void RefuseDeviceName(const std::string& path);

// The system's text for a GetLastError() code, against `path`.
FileError WindowsFileError(const std::string& path, unsigned long code);
// The same for the code of the last failing call.
FileError LastWindowsFileError(const std::string& path);

}  // namespace karvelin
