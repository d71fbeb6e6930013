#include <windows.h>

#include <utility>

#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"
#include "platform/windows_text.h"

namespace karvelin {

namespace {

// FILETIME counts 100 ns from 1601, the system clock from 1970.
std::chrono::system_clock::time_point TimeOf(const FILETIME& time) {
    const std::int64_t ticks =
        static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    constexpr std::int64_t kTicksBefore1970 = 116444736000000000;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds((ticks - kTicksBefore1970) * 100)));
}

// Whether nobody holds the file open on `handle`: its mark can be taken.
bool Unheld(HANDLE handle) {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

// Marks the file on `handle` for deletion when its last handle closes.
bool DeleteOnClose(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition);
}

}  // namespace

TemporaryFile::~TemporaryFile() {
    // Goes with the handle, which closes right after, and its reserved clusters with it.
    if (!committed_ && file_.handle() != kNoFileHandle) DeleteOnClose(file_.handle());
}

// Windows has no unnamed files: it is always hidden under a random name.
TemporaryFile TemporaryFile::CreateFor(const std::string& finalPath) {
    const std::string folder = FolderOf(finalPath);
    LongPath(finalPath);  // a device name is refused before anything is made
    for (;;) {
        const std::string hidden = HiddenNameBeside(finalPath);
        const HANDLE handle =
            CreateFileW(LongPath(hidden).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            LockHiddenFile(handle);
            return TemporaryFile(File(finalPath, handle), folder, hidden);
        }
        if (GetLastError() != ERROR_FILE_EXISTS) throw LastWindowsFileError(finalPath);
    }
}

// Only the read-only attribute is there to give; a mode with write bits leaves the file as it is.
void TemporaryFile::setPermissions(unsigned mode) {
    if ((mode & 0222) != 0) return;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file_.handle(), FileBasicInfo, &basic, sizeof basic)) {
        throw LastWindowsFileError(file_.path());
    }
    basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (!SetFileInformationByHandle(file_.handle(), FileBasicInfo, &basic, sizeof basic)) {
        throw LastWindowsFileError(file_.path());
    }
}

void TemporaryFile::flush() { file_.flushData(); }

void TemporaryFile::commit(bool replace) {
    const std::string& finalPath = file_.path();
    // The open handle lets it move (FILE_SHARE_DELETE); without REPLACE_EXISTING the system
    // refuses an existing name in the same step.
    const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(LongPath(hiddenPath_).c_str(), LongPath(finalPath).c_str(), flags)) {
        throw LastWindowsFileError(finalPath);
    }
    committed_ = true;
    hiddenPath_.clear();
}

void TemporaryFile::flushName() { FlushFolder(folder_); }

void RemoveAbandonedHiddenFiles(const std::string& folder,
                                std::chrono::system_clock::time_point startedAt) {
    const std::string prefix = FolderWithBackslash(folder.empty() ? "." : folder);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(LongPath(prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Utf8Text(found.cFileName);
        if (!IsHiddenName(name) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            TimeOf(found.ftLastWriteTime) >= startedAt) {
            continue;
        }
        // Opened without following a link; another user's file is not ours to open for deletion.
        const HANDLE handle =
            CreateFileW(LongPath(prefix + name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) continue;
        if (Unheld(handle)) DeleteOnClose(handle);
        CloseHandle(handle);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace karvelin
