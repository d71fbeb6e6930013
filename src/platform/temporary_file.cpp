/*
 * Constructs temporary files and passes the duty to clean up on when one is moved.
 */
#include "platform/temporary_file.h"

#include <utility>

namespace karvelin {

TemporaryFile::TemporaryFile(File file, std::string folder, std::string hiddenPath)
    : file_(std::move(file)), folder_(std::move(folder)), hiddenPath_(std::move(hiddenPath)) {}

// The source counts as committed afterwards, so its destructor leaves the hidden file to the new
// owner.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : file_(std::move(other.file_)),
      folder_(std::move(other.folder_)),
      hiddenPath_(std::move(other.hiddenPath_)),
      committed_(std::exchange(other.committed_, true)) {}

}  // namespace karvelin
