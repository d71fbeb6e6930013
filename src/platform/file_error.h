#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace karvelin {

// An unexpected file error: ends the running command, shown with the system's own text.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& systemText);
    // From an errno value, with SystemErrorText for it.
    static FileError FromErrno(const std::string& path, int errorNumber);
    // From an error code of the standard library, the same way.
    static FileError FromCode(const std::string& path, const std::error_code& error);

    const std::string& path() const { return path_; }
    const std::string& systemText() const { return systemText_; }

private:
    std::string path_;
    std::string systemText_;
};

// The text for a system error number: the common ones (no such file, no permission, no space,
// read-only, input/output error, file too large, name too long) in the program's language with a
// short hint what to do; any other in the system's own words.
std::string SystemErrorText(int errorNumber);

// The same without the hint, for an error that no choice of the user's caused (the program's
// own output failing): "no space left on the disk", not "choose another target folder".
std::string SystemErrorCause(int errorNumber);

}  // namespace karvelin
