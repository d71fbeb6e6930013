#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <utility>

#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"

namespace karvelin {

namespace {

// Hidden, and with a random part no split writes and no user picks by chance; O_EXCL makes
// sure it is ours even so.
std::string HiddenName(const std::string& folder) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr const char* kDigits = "0123456789abcdef";
    std::string name = ".karvelin-";
    std::uint64_t bits = random();
    for (int i = 0; i < 12; ++i, bits >>= 4) name += kDigits[bits & 15];
    return FolderWithBackslash(folder) + name + ".tmp";
}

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

TemporaryFile TemporaryFile::CreateIn(const std::string& folder, const std::string& finalPath) {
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
        const std::string hidden = HiddenName(folder);
        const int descriptor = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) return TemporaryFile(File(finalPath, descriptor), folder, hidden);
        if (errno != EEXIST) Fail(finalPath, errno);
    }
}

void TemporaryFile::setPermissions(unsigned mode) {
    if (fchmod(file_.descriptor(), static_cast<mode_t>(mode) & 0777 & ~CurrentUmask()) != 0) {
        Fail(file_.path(), errno);
    }
}

void TemporaryFile::flush() {
    while (fdatasync(file_.descriptor()) != 0) {
        if (errno != EINTR) Fail(file_.path(), errno);
    }
}

void TemporaryFile::commit(bool replace, bool durable) {
    const std::string& finalPath = file_.path();
    while (hiddenPath_.empty()) {
        const std::string hidden = HiddenName(folder_);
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
    if (!durable) return;
    const int folder = open(FolderForSystem(folder_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) Fail(folder_, errno);
    const int synced = fsync(folder);
    const int syncError = errno;
    ::close(folder);
    // Some file systems cannot flush a folder; the rename then is as durable as they make it.
    if (synced != 0 && syncError != EINVAL && syncError != EROFS) Fail(folder_, syncError);
}

unsigned PermissionBitsOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) Fail(path, errno);
    return static_cast<unsigned>(status.st_mode & 0777);
}

}  // namespace karvelin
