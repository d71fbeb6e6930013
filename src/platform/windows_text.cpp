#include "platform/windows_text.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "platform/paths.h"

namespace karvelin {

namespace {

// The classic limit less room for a 8.3 name, as CreateDirectoryW counts it.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;

bool IsReservedDeviceName(const std::string& fileName) {
    // The device is meant whatever follows the first dot, and trailing blanks do not count.
    std::string stem = CaseFolded(fileName.substr(0, fileName.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static constexpr std::array<std::string_view, 6> kPlain = {"con", "prn",    "aux",
                                                               "nul", "conin$", "conout$"};
    if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
    // COM0 to COM9 and LPT0 to LPT9, the superscript digits ¹ ² ³ included.
    if (stem.size() < 4 || (stem.substr(0, 3) != "com" && stem.substr(0, 3) != "lpt")) {
        return false;
    }
    const std::string digit = stem.substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::wstring WideText(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

std::string Utf8Text(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

void RefuseDeviceName(const std::string& path) {
    if (IsReservedDeviceName(FileNameOf(path))) {
        throw FileError(path, Message("Windows behält diesen Namen einem Gerät vor."));
    }
}

std::wstring LongPath(const std::string& path) {
    RefuseDeviceName(path);
    std::wstring wide = WideText(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    // A colon past the drive letter names a hidden stream of another file, never a file.
    const std::size_t afterDrive = wide.starts_with(L"\\\\?\\") ? 6 : 2;
    if (wide.find(L':', std::min(afterDrive, wide.size())) != std::wstring::npos) {
        throw WindowsFileError(path, ERROR_INVALID_NAME);
    }
    if (wide.size() < kClassicPathLimit || wide.starts_with(L"\\\\?\\")) return wide;
    // The prefix turns off the system's own clean-up of the path, so it is done first.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr));
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

FileError WindowsFileError(const std::string& path, unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8Text({text, length}) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    if (message.empty()) message = "Windows error " + std::to_string(code);
    return FileError(path, message);
}

FileError LastWindowsFileError(const std::string& path) {
    return WindowsFileError(path, GetLastError());
}

}  // namespace karvelin
