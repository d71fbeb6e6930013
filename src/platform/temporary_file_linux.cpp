#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>

#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"

namespace karvelin {

namespace {

std::string FolderForSystem(const std::string& folder) { return folder.empty() ? "." : folder; }

// An unnamed file can be given a name later only through its /proc entry.
bool CanNameUnnamedFiles() { return access("/proc/self/fd", X_OK) == 0; }

// The process's umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

[[noreturn]] void Fail(const std::string& path, int errorNumber) {
    throw FileError::FromErrno(path, errorNumber);
}

}  // namespace

TemporaryFile::TemporaryFile(File file, std::string folder, std::string hiddenPath)
    : file_(std::move(file)), folder_(std::move(folder)), hiddenPath_(std::move(hiddenPath)) {}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : file_(std::move(other.file_)),
      folder_(std::move(other.folder_)),
      hiddenPath_(std::move(other.hiddenPath_)),
      committed_(std::exchange(other.committed_, true)) {}

TemporaryFile::~TemporaryFile() {
    // An unnamed file and its reserved blocks go with its last descriptor.
    if (!committed_ && !hiddenPath_.empty()) unlink(hiddenPath_.c_str());
}

TemporaryFile TemporaryFile::CreateFor(const std::string& finalPath) {
    const std::string folder = FolderOf(finalPath);
    if (finalPath.find('\0') != std::string::npos) Fail(finalPath, EINVAL);
    if (CanNameUnnamedFiles()) {
        const int descriptor =
            open(FolderForSystem(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (descriptor >= 0) return TemporaryFile(File(finalPath, descriptor), folder, "");
        // Only a file system without unnamed files goes on to a named one; any other failure
        // would meet the named file too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(finalPath, errno);
    }
    for (;;) {
        const std::string hidden = HiddenNameBeside(finalPath);
        const int descriptor = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) return TemporaryFile(File(finalPath, descriptor), folder, hidden);
        if (errno != EEXIST) Fail(finalPath, errno);
    }
}

void TemporaryFile::setPermissions(unsigned mode) {
    // A file system without Unix permission bits (FAT) refuses; the file then stays as
    // private as it was made.
    if (fchmod(file_.descriptor(), static_cast<mode_t>(mode) & 0777 & ~CurrentUmask()) != 0 &&
        errno != EPERM && errno != EOPNOTSUPP) {
        Fail(file_.path(), errno);
    }
}

void TemporaryFile::flush() { file_.flushData(); }

void TemporaryFile::commit(bool replace, bool durable) {
    const std::string& finalPath = file_.path();
    while (hiddenPath_.empty()) {
        const std::string hidden = HiddenNameBeside(finalPath);
        const std::string self = "/proc/self/fd/" + std::to_string(file_.descriptor());
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            hiddenPath_ = hidden;
        } else if (errno != EEXIST) {
            Fail(finalPath, errno);
        }
    }
    int renamed = replace ? rename(hiddenPath_.c_str(), finalPath.c_str())
                          : renameat2(AT_FDCWD, hiddenPath_.c_str(), AT_FDCWD, finalPath.c_str(),
                                      RENAME_NOREPLACE);
    if (renamed != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot refuse by itself: look first.
        struct stat existing {};
        if (lstat(finalPath.c_str(), &existing) == 0) Fail(finalPath, EEXIST);
        renamed = rename(hiddenPath_.c_str(), finalPath.c_str());
    }
    if (renamed != 0) Fail(finalPath, errno);
    committed_ = true;
    hiddenPath_.clear();
    if (durable) FlushFolder(folder_);
}

}  // namespace karvelin
