#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace karvelin {

// Which file an open file is, whatever name or link it was opened by: the volume that holds it
// and its number there (device and inode; volume serial number and file index on Windows).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t fileNumber = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What tells whether a file changed: another program writing into it moves its times, and
// another file put in its place has another identity (its times may be the same to the tick).
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    FileIdentity identity;
    bool operator==(const FileStamp&) const = default;
};

// Permissions are the POSIX bits everywhere (rwx for owner, group and others). Windows has
// only its read-only attribute: 0444 with it, 0666 without, and a mode without write bits sets it.
// What a new file asks for when nothing else is given: read and write for all, less the umask.
constexpr unsigned kNewFilePermissions = 0666;

// How a file the program writes is made: its permission bits (the umask still applies) and
// whether it must be on the device, name and all, before the writing call returns.
struct NewFileOptions {
    unsigned permissions = kNewFilePermissions;
    bool durable = false;
};

// An open file. Every failure throws FileError with the path and the system's own text.
class File {
public:
    static File OpenForReading(const std::string& path);
    // Removes an existing file of that name first, then creates it empty: a fresh file avoids
    // the write-back stall that truncating one causes. `permissions` as open() takes them: the
    // umask still applies.
    static File CreateReplacing(const std::string& path,
                                unsigned permissions = kNewFilePermissions);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    const std::string& path() const { return path_; }
    std::int64_t size() const;
    // The file's bytes from its start, at most `limit`: ask for one more than a format allows
    // to tell a longer file from one that ends there.
    std::string readAll(std::size_t limit) const;
    // Reads up to `length` bytes at `offset` into `buffer`; fewer only at the end of the file.
    std::size_t readAt(std::int64_t offset, char* buffer, std::size_t length) const;
    void write(std::string_view bytes);
    // Closes now and reports a failing close; the destructor closes silently.
    void close();
    // The system's handle, for the OS-specific files only.
    FileHandle handle() const { return handle_; }

    // Modes, stamps and flushing.
    // The permission bits (rwx for owner, group and others), without set-id and sticky bits.
    unsigned permissions() const;
    FileStamp stamp() const;
    FileIdentity identity() const;
    // Waits until the written bytes are on the device.
    void flushData();
    // Starts writing back what has been written so far, without waiting for it; a hint only.
    void startWriteBack();

private:
    friend class TemporaryFile;  // opens its descriptor in ways of its own
    File(std::string path, FileHandle handle);

    std::string path_;
    FileHandle handle_ = kNoFileHandle;
};

// Called between chunks of a long copy, so a window can keep painting.
using CopyPulse = std::function<void()>;

// Copies exactly `length` bytes of `source`, starting at `sourceOffset`, to the end of
// `target`. A source that ends early is a FileError on the source. One buffer serves all calls
// of a run, so memory stays flat however large the parts.
void CopyBytes(const File& source, std::int64_t sourceOffset, File& target, std::int64_t length,
               const CopyPulse& pulse = {});

// Copies `source`, as long as it was when the copy began, to the end of `target`. Returns the
// bytes copied: fewer when the source shrank meanwhile, which the caller judges.
std::int64_t AppendWholeFile(const File& source, File& target, const CopyPulse& pulse = {});

// A hidden name with a random part in the folder of `path`, for a file that takes `path` only
// once it is complete; create it with O_EXCL, since it is still only very likely unused.
// Whoever writes under such a name holds an advisory lock on it (LockHiddenFile) for as long as it
// may still be renamed, so that a name nobody holds is known to be a killed run's leftover.
std::string HiddenNameBeside(const std::string& path);
// Whether `fileName` has exactly the form HiddenNameBeside gives, and no other.
bool IsHiddenName(const std::string& fileName);
// Takes the lock that marks the hidden file open on `handle` as in use. A file system
// without locks keeps no mark; its leftovers are then never taken for abandoned.
void LockHiddenFile(FileHandle handle);

// Waits until the entries of `folder` (names created, renamed or removed) are on the device.
void FlushFolder(const std::string& folder);

// Puts `bytes` under `path` whole or not at all: they go into a hidden file beside it first,
// which then takes the name, so a run killed meanwhile leaves the earlier file as it was. With
// `options.durable`, file and folder are on the device before this returns. A failure removes
// the hidden file and reports against `path`. Returns the identity of the file put in place.
FileIdentity WriteFileReplacing(const std::string& path, std::string_view bytes,
                                const NewFileOptions& options);

// The identity of what `path` names itself (a link, not what it points to); nothing when there
// is nothing of that name. A FileError when it cannot be looked at.
std::optional<FileIdentity> IdentityAt(const std::string& path);

}  // namespace karvelin
