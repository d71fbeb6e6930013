#pragma once

#include <stdexcept>
#include <string>

namespace karvelin {

// An unexpected file error: ends the running command, shown with the system's own text.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& systemText);
    // From an errno value, with the system's text for it.
    static FileError FromErrno(const std::string& path, int errorNumber);

    const std::string& path() const { return path_; }
    const std::string& systemText() const { return systemText_; }

private:
    std::string path_;
    std::string systemText_;
};

}  // namespace karvelin
