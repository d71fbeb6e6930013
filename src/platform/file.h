#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace karvelin {

// An open file. Every failure throws FileError with the path and the system's own text.
class File {
public:
    static File OpenForReading(const std::string& path);
    // Removes an existing file of that name first, then creates it empty: a fresh file avoids
    // the write-back stall that truncating one causes.
    static File CreateReplacing(const std::string& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    const std::string& path() const { return path_; }
    std::int64_t size() const;
    void write(std::string_view bytes);
    // Closes now and reports a failing close; the destructor closes silently.
    void close();
    int descriptor() const { return descriptor_; }

private:
    friend class TemporaryFile;  // opens its descriptor in ways of its own
    File(std::string path, int descriptor);

    std::string path_;
    int descriptor_ = -1;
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

}  // namespace karvelin
