#include <windows.h>
// bcrypt.h builds on the types of windows.h.
#include <bcrypt.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/hidden_name.h"
#include "platform/paths.h"
#include "platform/windows_text.h"

namespace karvelin {

namespace {

// Between two pulses, as on the other systems: a slow stick still repaints several times a second.
constexpr std::int64_t kPulseChunkBytes = std::int64_t{4} << 20;
constexpr std::size_t kCopyBufferBytes = std::size_t{1} << 20;
// ReadFile and WriteFile take at most 4 GiB less one byte per call.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
const char kShortSourceText[] = "File is shorter than expected";

// Others may read, and may rename or delete: a part being written can be moved into place
// while it is open, and a reader never blocks the program that writes.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShareWhileWriting = FILE_SHARE_READ | FILE_SHARE_DELETE;

HANDLE Native(FileHandle handle) { return static_cast<HANDLE>(handle); }

char* CopyBuffer() {
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer) buffer.reset(new char[kCopyBufferBytes]);
    return buffer.get();
}

FileHandle Opened(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? kNoFileHandle : handle; }

BY_HANDLE_FILE_INFORMATION InformationOf(HANDLE handle, const std::string& shownPath) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) throw LastWindowsFileError(shownPath);
    return information;
}

BY_HANDLE_FILE_INFORMATION InformationOf(const File& file) {
    return InformationOf(Native(file.handle()), file.path());
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return {
        information.dwVolumeSerialNumber,
        static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

// Reads up to `length` bytes at `offset`; fewer only at the end of the file.
std::size_t ReadAt(const File& source, std::int64_t offset, char* buffer, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        OVERLAPPED at{};
        const auto position = static_cast<std::uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(length - done, kMostPerCall));
        if (!ReadFile(Native(source.handle()), buffer + done, wanted, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            throw LastWindowsFileError(source.path());
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void WriteAll(HANDLE handle, std::string_view bytes, const std::string& shownPath) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
        if (!WriteFile(handle, bytes.data(), wanted, &written, nullptr)) {
            throw LastWindowsFileError(shownPath);
        }
        if (written == 0) throw WindowsFileError(shownPath, ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
}

// Copies up to `length` bytes; returns the bytes copied, fewer only at the end of the source.
std::int64_t CopyRange(const File& source, std::int64_t sourceOffset, File& target,
                       std::int64_t length, const CopyPulse& pulse) {
    char* buffer = CopyBuffer();
    std::int64_t copied = 0;
    std::int64_t sincePulse = 0;
    while (copied < length) {
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(length - copied, static_cast<std::int64_t>(kCopyBufferBytes)));
        const std::size_t got = ReadAt(source, sourceOffset + copied, buffer, wanted);
        target.write(std::string_view(buffer, got));
        copied += static_cast<std::int64_t>(got);
        sincePulse += static_cast<std::int64_t>(got);
        if (sincePulse >= kPulseChunkBytes) {
            sincePulse = 0;
            if (pulse) pulse();
        }
        if (got < wanted) break;
    }
    return copied;
}

std::int64_t Nanoseconds(LARGE_INTEGER ticks) {
    // FILETIME ticks are 100 ns from 1601; only differences matter here.
    return static_cast<std::int64_t>(ticks.QuadPart) * 100;
}

}  // namespace

// A byte far past any end a file can have: locking it marks the file without ever meeting a
// read or write, as Windows locks are binding.
void LockHiddenFile(FileHandle handle) {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    LockFileEx(Native(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

std::string HiddenNameBeside(const std::string& path) {
    unsigned char random[kHiddenRandomLength] = {};
    if (!BCRYPT_SUCCESS(
            BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        throw FileError::FromErrno(path, EIO);
    }
    return HiddenNameFromRandom(path, random);
}

File::File(std::string path, FileHandle handle) : path_(std::move(path)), handle_(handle) {}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, kNoFileHandle)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_ != kNoFileHandle) CloseHandle(Native(handle_));
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, kNoFileHandle);
    }
    return *this;
}

File::~File() {
    if (handle_ != kNoFileHandle) CloseHandle(Native(handle_));
}

File File::OpenForReading(const std::string& path) {
    const std::wstring native = LongPath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        throw FileError::FromErrno(path, EISDIR);
    }
    const FileHandle handle = Opened(CreateFileW(native.c_str(), GENERIC_READ, kShareAll, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle == kNoFileHandle) throw LastWindowsFileError(path);
    File file(path, handle);
    // A pipe or a device has no size to cut or append by.
    if (GetFileType(Native(handle)) != FILE_TYPE_DISK) throw FileError::FromErrno(path, EINVAL);
    return file;
}

File File::CreateReplacing(const std::string& path, unsigned permissions) {
    const std::wstring native = LongPath(path);
    if (!DeleteFileW(native.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        throw LastWindowsFileError(path);
    }
    // CREATE_NEW: the name was just freed; never write through whatever took its place.
    const DWORD attributes =
        (permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    const FileHandle handle =
        Opened(CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE, kShareWhileWriting,
                           nullptr, CREATE_NEW, attributes, nullptr));
    if (handle == kNoFileHandle) throw LastWindowsFileError(path);
    return File(path, handle);
}

std::int64_t File::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Native(handle_), &size)) throw LastWindowsFileError(path_);
    return size.QuadPart;
}

std::string File::readAll(std::size_t limit) const {
    std::string bytes(limit, '\0');
    bytes.resize(ReadAt(*this, 0, bytes.data(), limit));
    return bytes;
}

std::size_t File::readAt(std::int64_t offset, char* buffer, std::size_t length) const {
    return ReadAt(*this, offset, buffer, length);
}

void File::write(std::string_view bytes) { WriteAll(Native(handle_), bytes, path_); }

void File::close() {
    if (handle_ == kNoFileHandle) return;
    if (!CloseHandle(Native(std::exchange(handle_, kNoFileHandle)))) {
        throw LastWindowsFileError(path_);
    }
}

void CopyBytes(const File& source, std::int64_t sourceOffset, File& target, std::int64_t length,
               const CopyPulse& pulse) {
    if (CopyRange(source, sourceOffset, target, length, pulse) < length) {
        throw FileError(source.path(), kShortSourceText);
    }
}

std::int64_t AppendWholeFile(const File& source, File& target, const CopyPulse& pulse) {
    return CopyRange(source, 0, target, source.size(), pulse);
}

unsigned File::permissions() const {
    return (InformationOf(*this).dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

FileStamp File::stamp() const {
    const BY_HANDLE_FILE_INFORMATION information = InformationOf(*this);
    FILE_BASIC_INFO times{};
    if (!GetFileInformationByHandleEx(Native(handle_), FileBasicInfo, &times, sizeof times)) {
        throw LastWindowsFileError(path_);
    }
    return {static_cast<std::int64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow,
            Nanoseconds(times.LastWriteTime), Nanoseconds(times.ChangeTime), identity()};
}

FileIdentity File::identity() const { return IdentityOf(InformationOf(*this)); }

void File::flushData() {
    if (!FlushFileBuffers(Native(handle_))) throw LastWindowsFileError(path_);
}

// Windows has no hint to start writing back early; flushData() does it all.
void File::startWriteBack() {}

// A folder's entries cannot be flushed on their own here: the file system writes them with the
// file's FlushFileBuffers, and renames go through MOVEFILE_WRITE_THROUGH.
void FlushFolder(const std::string&) {}

FileIdentity WriteFileReplacing(const std::string& path, std::string_view bytes,
                                const NewFileOptions& options) {
    const std::wstring target = LongPath(path);
    std::wstring hidden;
    HANDLE handle = INVALID_HANDLE_VALUE;
    while (handle == INVALID_HANDLE_VALUE) {
        hidden = LongPath(HiddenNameBeside(path));
        handle = CreateFileW(hidden.c_str(), GENERIC_WRITE, kShareWhileWriting, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            throw LastWindowsFileError(path);
        }
    }
    // Held until the rename, through the open handle, which FILE_SHARE_DELETE lets be moved.
    LockHiddenFile(handle);
    FileIdentity identity;
    try {
        WriteAll(handle, bytes, path);
        if (options.durable && !FlushFileBuffers(handle)) throw LastWindowsFileError(path);
        identity = IdentityOf(InformationOf(handle, path));
        const DWORD flags =
            MOVEFILE_REPLACE_EXISTING | (options.durable ? MOVEFILE_WRITE_THROUGH : 0);
        if (!MoveFileExW(hidden.c_str(), target.c_str(), flags)) throw LastWindowsFileError(path);
    } catch (...) {
        CloseHandle(handle);
        DeleteFileW(hidden.c_str());
        throw;
    }
    if (!CloseHandle(handle)) throw LastWindowsFileError(path);
    if ((options.permissions & 0222) == 0) {
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    return identity;
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
    // Neither a link nor a folder is followed or refused: what the name holds is looked at.
    const HANDLE handle =
        CreateFileW(LongPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        throw WindowsFileError(path, error);
    }
    try {
        const FileIdentity identity = IdentityOf(InformationOf(handle, path));
        CloseHandle(handle);
        return identity;
    } catch (...) {
        CloseHandle(handle);
        throw;
    }
}

}  // namespace karvelin
