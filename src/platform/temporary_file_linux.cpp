#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>
#include <vector>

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

bool WrittenBefore(const struct stat& status, std::chrono::system_clock::time_point time) {
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return written < time;
}

// Removes `name` in the open folder when it is an abandoned hidden file: the lock shows that no
// one holds it, and it is still the file that was looked at when it goes.
void RemoveIfAbandoned(int folder, const char* name,
                       std::chrono::system_clock::time_point startedAt) {
    struct stat named {};
    if (fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != geteuid() || !WrittenBefore(named, startedAt)) {
        return;
    }
    const int descriptor =
        openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat opened {};
    if (fstat(descriptor, &opened) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino && flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        struct stat still {};
        if (fstatat(folder, name, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            still.st_dev == opened.st_dev && still.st_ino == opened.st_ino) {
            unlinkat(folder, name, 0);
        }
    }
    ::close(descriptor);
}

[[noreturn]] void Fail(const std::string& path, int errorNumber) {
    throw FileError::FromErrno(path, errorNumber);
}

// Gives `from` the name `to` unless a file already has it; 0 or the errno. In one step where the
// file system can refuse by itself; else through a second name, which link() refuses just as
// well; on a file system without links (FAT through FUSE) a placeholder made with O_EXCL holds
// the name until the rename replaces it, so a file of the user's is never the one replaced.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    if (link(from.c_str(), to.c_str()) == 0) {
        // Should the hidden name stay, it is a second name of the same file, taken for a
        // leftover by the next run.
        unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return errno;
    const int placeholder =
        open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (placeholder < 0) return errno;
    struct stat held {};
    fstat(placeholder, &held);
    ::close(placeholder);
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    const int failure = errno;
    struct stat now {};
    if (lstat(to.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
        unlink(to.c_str());
    }
    return failure;
}

}  // namespace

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
        if (descriptor >= 0) {
            // Held from before it has a name, so no other run takes the name for a leftover.
            LockHiddenFile(descriptor);
            return TemporaryFile(File(finalPath, descriptor), folder, "");
        }
        // Only a file system without unnamed files goes on to a named one; any other failure
        // would meet the named file too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(finalPath, errno);
    }
    for (;;) {
        const std::string hidden = HiddenNameBeside(finalPath);
        const int descriptor = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            LockHiddenFile(descriptor);
            return TemporaryFile(File(finalPath, descriptor), folder, hidden);
        }
        if (errno != EEXIST) Fail(finalPath, errno);
    }
}

void TemporaryFile::setPermissions(unsigned mode) {
    // A file system without Unix permission bits (FAT) refuses; the file then stays as
    // private as it was made.
    if (fchmod(file_.handle(), static_cast<mode_t>(mode) & 0777 & ~CurrentUmask()) != 0 &&
        errno != EPERM && errno != EOPNOTSUPP) {
        Fail(file_.path(), errno);
    }
}

void TemporaryFile::flush() { file_.flushData(); }

void TemporaryFile::commit(bool replace) {
    const std::string& finalPath = file_.path();
    while (hiddenPath_.empty()) {
        const std::string hidden = HiddenNameBeside(finalPath);
        const std::string self = "/proc/self/fd/" + std::to_string(file_.handle());
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            hiddenPath_ = hidden;
        } else if (errno != EEXIST) {
            Fail(finalPath, errno);
        }
    }
    const int failure = replace ? (rename(hiddenPath_.c_str(), finalPath.c_str()) == 0 ? 0 : errno)
                                : RenameWithoutReplacing(hiddenPath_, finalPath);
    if (failure != 0) Fail(finalPath, failure);
    committed_ = true;
    hiddenPath_.clear();
}

void TemporaryFile::flushName() { FlushFolder(folder_); }

void RemoveAbandonedHiddenFiles(const std::string& folder,
                                std::chrono::system_clock::time_point startedAt) {
    DIR* entries = opendir(FolderForSystem(folder).c_str());
    if (!entries) return;
    const int descriptor = dirfd(entries);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries)) {
        if (IsHiddenName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) RemoveIfAbandoned(descriptor, name.c_str(), startedAt);
    closedir(entries);
}

}  // namespace karvelin
