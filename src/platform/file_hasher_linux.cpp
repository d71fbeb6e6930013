/*
 * Gives the hashing pool its Linux calls: the core count, a duplicated descriptor that each job
 * closes itself, and reads by explicit offset that leave the shared file position alone.
 */
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/file_error.h"
#include "platform/file_hasher_io.h"

namespace karvelin::detail {

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// The duplicate keeps the original's access mode, so `file` must have been opened for reading.
FileHandle DuplicateForReading(const File& file) {
    const int descriptor = fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) throw FileError::FromErrno(file.path(), errno);
    return descriptor;
}

void CloseReadHandle(FileHandle handle) { ::close(handle); }

std::int64_t ReadAt(FileHandle handle, std::int64_t offset, char* buffer, std::size_t length,
                    std::string& errorText) {
    for (;;) {
        const ssize_t got = pread(handle, buffer, length, static_cast<off_t>(offset));
        if (got >= 0) return got;
        // A signal that came before any byte is no failure: the same read is tried again.
        if (errno != EINTR) {
            errorText = std::generic_category().message(errno);  // strerror is not thread-safe
            return -1;
        }
    }
}

}  // namespace karvelin::detail
