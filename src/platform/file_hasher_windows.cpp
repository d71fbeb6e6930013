/*
 * Gives the hashing pool its Windows calls: the core count, a reopened handle and reads at
 * explicit offsets.
 */
#include <windows.h>

#include <algorithm>

#include "platform/file_hasher_io.h"
#include "platform/windows_text.h"

namespace karvelin::detail {

int UsableCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    // One bit per core: mask 0b1011 gives 3, an empty mask still 1.
    return std::max(1, __builtin_popcountll(process));
}

// A handle of its own with its own file position, so reading never moves the writer's.
FileHandle DuplicateForReading(const File& file) {
    // Sharing must include writing, or the reopen fails while the writer's handle is open.
    const HANDLE handle = ReOpenFile(static_cast<HANDLE>(file.handle()), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (handle == INVALID_HANDLE_VALUE) throw LastWindowsFileError(file.path());
    return handle;
}

void CloseReadHandle(FileHandle handle) { CloseHandle(static_cast<HANDLE>(handle)); }

std::int64_t ReadAt(FileHandle handle, std::int64_t offset, char* buffer, std::size_t length,
                    std::string& errorText) {
    OVERLAPPED at{};
    // The 64-bit offset is split in two: 5 GiB gives Offset 0x40000000 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(length, std::size_t{1} << 30));
    if (ReadFile(static_cast<HANDLE>(handle), buffer, wanted, &got, &at)) return got;
    const DWORD error = GetLastError();
    // With an offset given, a read at the end of the file fails with this code; Hash expects 0
    // there.
    if (error == ERROR_HANDLE_EOF) return 0;
    errorText = WindowsFileError("", error).systemText();
    return -1;
}

}  // namespace karvelin::detail
