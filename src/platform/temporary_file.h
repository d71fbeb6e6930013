#pragma once

#include <chrono>
#include <string>

#include "platform/file.h"

namespace karvelin {

// A file written under no name a user or a part set can have, that takes its real name only
// when it is complete: unnamed where the file system allows it (then a killed program leaves
// nothing behind), else hidden with a random part. Until commitAs() succeeds, the destructor
// removes it together with the space reserved for it.
class TemporaryFile {
public:
    // Creates it in the folder of `finalPath`, the name it is meant for. File errors while it is
    // written name that path, the one the user knows. Throws FileError.
    static TemporaryFile CreateFor(const std::string& finalPath);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    File& file() { return file_; }

    // Gives it the permission bits of `mode`, less the umask, as a newly created file gets.
    void setPermissions(unsigned mode);
    // Writes its data through to the disk (fdatasync).
    void flush();
    // Puts it in place under `finalPath`. With `replace`, an existing file of that name goes in
    // the same step (one rename); without, an existing file stops it (File exists), also one
    // that appears meanwhile, on every file system.
    void commit(bool replace);
    // Writes its folder through (fsync), so the name it took is on the disk too.
    void flushName();

private:
    TemporaryFile(File file, std::string folder, std::string hiddenPath);

    File file_;
    std::string folder_;
    std::string hiddenPath_;  // "" while unnamed
    bool committed_ = false;
};

// Removes from `folder` the hidden files of our own naming that a killed run left behind: only
// regular files of this user, last written before `startedAt` (the start of the run that
// clears), that no running program holds. Anything else of any name stays. Errors are passed
// over: a leftover that cannot go takes only room.
void RemoveAbandonedHiddenFiles(const std::string& folder,
                                std::chrono::system_clock::time_point startedAt);

}  // namespace karvelin
