#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace karvelin {

struct SplitDescriptor {
    std::string extension;  // without the dot
    int count = 0;
    std::int64_t size = 0;
};

// A descriptor that opened but whose lines do not hold a usable extension, count or size.
class DescriptorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the first line can hold `extension` (without its dot): Windows-1252 can write it, it
// holds no CR or Ctrl+Z, which would end the line early, and no backslash, which the reader
// refuses as a path separator.
bool DescriptorCanRecord(const std::string& extension);

// Writes `basePath` with extension ".KVL": the extension (its leading dot dropped), the count and
// the size, three CR LF lines in Windows-1252. Throws FileError; std::invalid_argument when
// DescriptorCanRecord() says no.
void WriteSplitDescriptor(const std::string& basePath, const std::string& extension, int count,
                          std::int64_t size);

// The descriptor beside a part or descriptor file, found without regard to letter case; the
// ".KVL" name when none is there.
std::string SplitDescriptorPath(const std::string& filePath);

// Reads the descriptor beside `filePath`. Nothing when it cannot be opened (the caller then
// shows UnreadableDescriptorMessage()); DescriptorError when a line does not convert, the count
// lies outside 1..999, the size is negative or beyond 64 bits, or the extension holds a path
// separator, a NUL or "..".
std::optional<SplitDescriptor> ReadSplitDescriptor(const std::string& filePath);

// The three-line message asking the user to type the extension, through the message lookup.
std::string UnreadableDescriptorMessage();

}  // namespace karvelin
