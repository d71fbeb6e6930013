#include <windows.h>
// shellapi.h builds on the types of windows.h.
#include <shellapi.h>

#include <algorithm>

#include "cli/program_path.h"
#include "platform/windows_text.h"

namespace karvelin::cli {

std::string RunningProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) return Utf8Text({path.data(), length});
        path.resize(path.size() * 2);
    }
}

// Taken from the system in UTF-16: argv holds them in the code page, which may lose letters.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv + std::min(argc, 1), argv + argc};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8Text(wide[i]));
    LocalFree(wide);
    return arguments;
}

}  // namespace karvelin::cli
