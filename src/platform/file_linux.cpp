#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/hidden_name.h"
#include "platform/paths.h"

namespace karvelin {

namespace {

// Between two pulses: large enough that the calls cost nothing next to the copy, small enough
// that even a slow stick lets a window repaint several times a second.
constexpr std::int64_t kPulseChunkBytes = std::int64_t{4} << 20;

// The read/write fallback's buffer: 1 to 4 MiB copy equally fast, 64 KiB lags; the smaller end
// keeps peak memory low. Page-aligned, as unaligned buffers copy far slower on some machines.
constexpr std::size_t kCopyBufferBytes = std::size_t{1} << 20;

const char kShortSourceText[] = "File is shorter than expected";

struct FreeDeleter {
    void operator()(char* buffer) const { std::free(buffer); }
};

// One buffer per thread, made on first use and kept for every later copy, so a run with many
// parts does not allocate per part and two runs on different threads never share one.
char* CopyBuffer() {
    thread_local std::unique_ptr<char, FreeDeleter> buffer;
    if (!buffer) {
        const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        buffer.reset(static_cast<char*>(std::aligned_alloc(pageSize, kCopyBufferBytes)));
        if (!buffer) {
            throw FileError::FromErrno("", ENOMEM);
        }
    }
    return buffer.get();
}

// The system would read such a name only up to the NUL, and act on another file.
void RefuseNulInPath(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        throw FileError::FromErrno(path, EINVAL);
    }
}

struct stat StatOf(const File& file) {
    struct stat status {};
    if (fstat(file.handle(), &status) != 0) {
        throw FileError::FromErrno(file.path(), errno);
    }
    return status;
}

// Reads up to `length` bytes at `offset`; fewer only at the end of the file.
std::size_t ReadAt(const File& source, std::int64_t offset, char* buffer, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(source.handle(), buffer + done, length - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(source.path(), errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Copies up to `length` bytes through the buffer; returns the bytes copied, fewer only at the
// end of the source.
std::int64_t CopyThroughBuffer(const File& source, std::int64_t sourceOffset, File& target,
                               std::int64_t length) {
    char* buffer = CopyBuffer();
    std::int64_t copied = 0;
    while (copied < length) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(length - copied, static_cast<std::int64_t>(kCopyBufferBytes)));
        const std::size_t got = ReadAt(source, sourceOffset + copied, buffer, wanted);
        target.write(std::string_view(buffer, got));
        copied += static_cast<std::int64_t>(got);
        if (got < wanted) {
            break;
        }
    }
    return copied;
}

// Copies up to `length` bytes in the kernel; returns the bytes copied, or -1 when the kernel
// cannot copy between these two files. Its errors name neither file, so any failure is left to
// the buffered copy, which then reports the real one against the right path.
std::int64_t CopyInKernel(const File& source, std::int64_t sourceOffset, File& target,
                          std::int64_t length) {
    auto offset = static_cast<off_t>(sourceOffset);
    std::int64_t copied = 0;
    while (copied < length) {
        const ssize_t got = copy_file_range(source.handle(), &offset, target.handle(), nullptr,
                                            static_cast<std::size_t>(length - copied), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return copied == 0 ? -1 : copied;
        }
        if (got == 0) {
            // Pseudo files report an end they do not have; the buffered copy tells.
            break;
        }
        copied += got;
    }
    return copied;
}

// Reserves the target's blocks for the whole range in one go, without changing its size: far
// cheaper than reserving them block by block as the copy writes, and an error still shows the
// size actually written. Only a hint: where it fails, the copy itself reports what matters.
void Preallocate(File& target, std::int64_t length) {
    const off_t end = lseek(target.handle(), 0, SEEK_CUR);
    if (end >= 0 && length > 0) {
        fallocate(target.handle(), FALLOC_FL_KEEP_SIZE, end, static_cast<off_t>(length));
    }
}

// A stretch of the source that holds data; what lies between two of them reads as zeros.
struct DataSpan {
    std::int64_t begin;
    std::int64_t end;
};

// True when the source has fewer blocks than its size needs, so it may have holes. Looking for
// holes costs time on some file systems (a third more for a copy from tmpfs), so only then.
bool MayHaveHoles(const File& source) {
    const struct stat status = StatOf(source);
    return status.st_blocks * 512 < status.st_size;
}

// The first span of data at or after `offset`, cut off at `limit`. Holes are left out so that a
// sparse source gives sparse parts; where the file system cannot tell, all of it is data.
DataSpan NextDataSpan(const File& source, std::int64_t offset, std::int64_t limit) {
    const off_t data = lseek(source.handle(), static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0) {
        // Only a hole left before the end; at or past the end (or in a pseudo file, which claims
        // to be empty) the copy itself finds out what there is.
        if (errno == ENXIO && offset < source.size()) {
            const std::int64_t holeEnd = std::min(source.size(), limit);
            return {holeEnd, holeEnd};
        }
        return {offset, limit};
    }
    const off_t hole = lseek(source.handle(), data, SEEK_HOLE);
    const std::int64_t dataEnd = hole < 0 ? limit : std::min<std::int64_t>(hole, limit);
    return {std::min<std::int64_t>(data, limit), dataEnd};
}

// Leaves a hole in the target for what a hole in the source reads as.
void SkipInTarget(File& target, std::int64_t length) {
    if (lseek(target.handle(), static_cast<off_t>(length), SEEK_CUR) < 0) {
        throw FileError::FromErrno(target.path(), errno);
    }
}

// Gives the target the size its position says, when a hole was the last thing "written".
void EndTargetAtPosition(File& target) {
    const off_t end = lseek(target.handle(), 0, SEEK_CUR);
    if (end < 0 || (end > target.size() && ftruncate(target.handle(), end) != 0)) {
        throw FileError::FromErrno(target.path(), errno);
    }
}

// One copy of a byte range: in the kernel while it can, holes skipped, a pulse after every chunk.
class RangeCopy {
public:
    RangeCopy(const File& source, File& target, const CopyPulse& pulse)
        : source_(source), target_(target), pulse_(pulse), mayHaveHoles_(MayHaveHoles(source)) {}

    // Returns the bytes copied, fewer than `length` only at the end of the source.
    std::int64_t run(std::int64_t sourceOffset, std::int64_t length) {
        const std::int64_t end = sourceOffset + length;
        std::int64_t position = sourceOffset;
        bool skippedHole = false;
        while (position < end) {
            const DataSpan span =
                mayHaveHoles_ ? NextDataSpan(source_, position, end) : DataSpan{position, end};
            if (span.begin > position) {
                SkipInTarget(target_, span.begin - position);
                position = span.begin;
                skippedHole = true;
            }
            const std::int64_t copied = copySpan(position, span.end - position);
            position += copied;
            if (copied < span.end - span.begin) {
                break;
            }
        }
        if (skippedHole) {
            EndTargetAtPosition(target_);
        }
        return position - sourceOffset;
    }

private:
    std::int64_t copySpan(std::int64_t offset, std::int64_t length) {
        Preallocate(target_, length);
        std::int64_t copied = 0;
        while (copied < length) {
            const std::int64_t chunk = std::min(length - copied, kPulseChunkBytes - sincePulse_);
            std::int64_t got =
                inKernel_ ? CopyInKernel(source_, offset + copied, target_, chunk) : -1;
            if (got < chunk) {
                inKernel_ = false;
                const std::int64_t kernelPart = std::max<std::int64_t>(got, 0);
                got = kernelPart + CopyThroughBuffer(source_, offset + copied + kernelPart, target_,
                                                     chunk - kernelPart);
            }
            copied += got;
            sincePulse_ += got;
            if (sincePulse_ >= kPulseChunkBytes) {
                sincePulse_ = 0;
                if (pulse_) {
                    pulse_();
                }
            }
            if (got < chunk) {
                break;
            }
        }
        return copied;
    }

    const File& source_;
    File& target_;
    const CopyPulse& pulse_;
    const bool mayHaveHoles_;
    bool inKernel_ = true;
    std::int64_t sincePulse_ = 0;
};

}  // namespace

void LockHiddenFile(FileHandle handle) { flock(handle, LOCK_EX | LOCK_NB); }

std::string HiddenNameBeside(const std::string& path) {
    unsigned char random[kHiddenRandomLength] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        throw FileError::FromErrno(path, errno);
    }
    return HiddenNameFromRandom(path, random);
}

File::File(std::string path, FileHandle handle) : path_(std::move(path)), handle_(handle) {}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) {
            ::close(handle_);
        }
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

File::~File() {
    if (handle_ >= 0) {
        ::close(handle_);
    }
}

File File::OpenForReading(const std::string& path) {
    RefuseNulInPath(path);
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer for ever. It changes
    // nothing for a regular file, the only kind read here.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        throw FileError::FromErrno(path, errno);
    }
    File file(path, descriptor);
    // A folder opens fine for reading; say so now rather than at the first read.
    const mode_t mode = StatOf(file).st_mode;
    if (S_ISDIR(mode)) {
        throw FileError::FromErrno(path, EISDIR);
    }
    // A pipe or a device has no size to cut or append by.
    if (!S_ISREG(mode)) {
        throw FileError::FromErrno(path, EINVAL);
    }
    return file;
}

File File::CreateReplacing(const std::string& path, unsigned permissions) {
    RefuseNulInPath(path);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw FileError::FromErrno(path, errno);
    }
    // O_EXCL: the name was just freed; never write through whatever took its place.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                static_cast<mode_t>(permissions));
    if (descriptor < 0) {
        throw FileError::FromErrno(path, errno);
    }
    return File(path, descriptor);
}

std::int64_t File::size() const { return static_cast<std::int64_t>(StatOf(*this).st_size); }

std::string File::readAll(std::size_t limit) const {
    std::string bytes(limit, '\0');
    bytes.resize(ReadAt(*this, 0, bytes.data(), limit));
    return bytes;
}

std::size_t File::readAt(std::int64_t offset, char* buffer, std::size_t length) const {
    return ReadAt(*this, offset, buffer, length);
}

void File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(path_, errno);
        }
        if (written == 0) {
            throw FileError::FromErrno(path_, ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void File::close() {
    if (handle_ < 0) {
        return;
    }
    const int descriptor = std::exchange(handle_, -1);
    // After EINTR the descriptor is gone on Linux; only real failures are reported.
    if (::close(descriptor) != 0 && errno != EINTR) {
        throw FileError::FromErrno(path_, errno);
    }
}

void CopyBytes(const File& source, std::int64_t sourceOffset, File& target, std::int64_t length,
               const CopyPulse& pulse) {
    if (RangeCopy(source, target, pulse).run(sourceOffset, length) < length) {
        throw FileError(source.path(), kShortSourceText);
    }
}

std::int64_t AppendWholeFile(const File& source, File& target, const CopyPulse& pulse) {
    return RangeCopy(source, target, pulse).run(0, source.size());
}

// Modes, stamps and flushing.

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

void WriteAll(int descriptor, std::string_view bytes, const std::string& shownPath) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw FileError::FromErrno(shownPath, written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

unsigned File::permissions() const { return StatOf(*this).st_mode & 0777; }

FileStamp File::stamp() const {
    const struct stat status = StatOf(*this);
    return {static_cast<std::int64_t>(status.st_size),
            Nanoseconds(status.st_mtim),
            Nanoseconds(status.st_ctim),
            {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
}

FileIdentity File::identity() const {
    const struct stat status = StatOf(*this);
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

void File::flushData() {
    if (fdatasync(handle_) != 0) {
        throw FileError::FromErrno(path_, errno);
    }
}

void File::startWriteBack() { sync_file_range(handle_, 0, 0, SYNC_FILE_RANGE_WRITE); }

void FlushFolder(const std::string& folder) {
    const std::string path = folder.empty() ? "." : folder;
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        throw FileError::FromErrno(folder, errno);
    }
    const int result = fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    // Some file systems cannot flush a folder on its own; they write its entries with the files.
    if (result != 0 && error != EINVAL) {
        throw FileError::FromErrno(folder, error);
    }
}

FileIdentity WriteFileReplacing(const std::string& path, std::string_view bytes,
                                const NewFileOptions& options) {
    RefuseNulInPath(path);
    std::string hidden;
    int descriptor = -1;
    while (descriptor < 0) {
        hidden = HiddenNameBeside(path);
        descriptor = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(options.permissions));
        if (descriptor < 0 && errno != EEXIST) {
            throw FileError::FromErrno(path, errno);
        }
    }
    // The lock is held through a second open, so that it lasts past the writer's close until
    // the rename.
    const int holder = open(hidden.c_str(), O_RDONLY | O_CLOEXEC);
    LockHiddenFile(holder >= 0 ? holder : descriptor);
    const auto release = [holder] {
        if (holder >= 0) ::close(holder);
    };
    FileIdentity identity;
    try {
        WriteAll(descriptor, bytes, path);
        if (options.durable && fdatasync(descriptor) != 0) {
            throw FileError::FromErrno(path, errno);
        }
        struct stat status {};
        if (fstat(descriptor, &status) != 0) {
            throw FileError::FromErrno(path, errno);
        }
        identity = {static_cast<std::uint64_t>(status.st_dev),
                    static_cast<std::uint64_t>(status.st_ino)};
        const int closed = ::close(std::exchange(descriptor, -1));
        if (closed != 0 && errno != EINTR) {
            throw FileError::FromErrno(path, errno);
        }
        if (rename(hidden.c_str(), path.c_str()) != 0) {
            throw FileError::FromErrno(path, errno);
        }
    } catch (...) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        unlink(hidden.c_str());
        release();
        throw;
    }
    release();
    if (options.durable) {
        FlushFolder(FolderOf(path));
    }
    return identity;
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
    RefuseNulInPath(path);
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw FileError::FromErrno(path, errno);
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace karvelin
