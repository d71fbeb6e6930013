#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/profile_file_io.h"

namespace karvelin {
namespace {

// 0 when the bytes are written, flushed to the disk and the file closed; else the first errno.
int WriteSyncAndClose(int descriptor, std::string_view bytes) {
    int error = 0;
    while (!bytes.empty() && error == 0) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && fsync(descriptor) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

std::optional<std::string> ReadProfileContent(const std::string& path, bool throwOnError) {
    const auto fail = [&](int error) -> std::optional<std::string> {
        if (error == ENOENT || !throwOnError) return std::nullopt;
        throw FileError::FromErrno(path, error);
    };
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return fail(errno);
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(descriptor);
        return fail(error);
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(descriptor);
            return fail(error);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    return content;
}

namespace {

// The file a link leads to, also when that file is not there yet: the new file is renamed onto
// it, so the link stays. Where its folder is missing too (a drive not mounted now), the
// temporary file cannot be made beside it and the link is left as it was.
std::string LinkedFile(const std::string& path) {
    std::filesystem::path file = path;
    std::error_code error;
    for (int hops = 0; std::filesystem::is_symlink(file, error); ++hops) {
        if (hops == 40) throw FileError::FromErrno(path, ELOOP);
        const std::filesystem::path next = std::filesystem::read_symlink(file, error);
        if (error) throw FileError::FromErrno(path, error.value());
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return file.string();  // ".." is left to the system, which takes it after the links
}

}  // namespace

void ReplaceProfileContent(const std::string& path, std::string_view content) {
    const std::string target = LinkedFile(path);
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    // The rename would replace a file its owner made read-only (and root may write anything):
    // such a file is refused, as writing into it would be.
    if (exists && access(target.c_str(), W_OK) != 0) throw FileError::FromErrno(path, errno);
    if (exists && (existing.st_mode & 0222) == 0) throw FileError::FromErrno(path, EACCES);

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int descriptor = -1;
    while (descriptor < 0) {
        temporary = FolderOf(target) + "." + FileNameOf(target) + ".tmp" +
                    std::to_string(getpid()) + "-" + std::to_string(counter++);
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) throw FileError::FromErrno(path, errno);
    }
    if (exists) fchmod(descriptor, existing.st_mode & 07777);
    int error = WriteSyncAndClose(descriptor, content);
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        throw FileError::FromErrno(path, error);
    }
}

}  // namespace karvelin
