#include "platform/file_error.h"

#include <cstring>

namespace karvelin {

FileError::FileError(const std::string& path, const std::string& systemText)
    : std::runtime_error(path.empty() ? systemText : path + ": " + systemText),
      path_(path),
      systemText_(systemText) {}

FileError FileError::FromErrno(const std::string& path, int errorNumber) {
    return FileError(path, std::strerror(errorNumber));
}

}  // namespace karvelin
