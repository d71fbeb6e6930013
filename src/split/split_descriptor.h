#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/file.h"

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
// holds no control character (a CR or Ctrl+Z would end the line early, a line break would end
// up in the joined file's name) and no path separator, which the reader refuses.
bool DescriptorCanRecord(const std::string& extension);

// Writes `basePath` with extension ".KVL": the extension (its leading dot dropped), the count and
// the size, three CR LF lines in Windows-1252, whole or not at all: an earlier descriptor of that
// name stays until the new one is complete. Throws FileError; std::invalid_argument when
// DescriptorCanRecord() says no.
void WriteSplitDescriptor(const std::string& basePath, const std::string& extension, int count,
                          std::int64_t size, const NewFileOptions& options = {});

// The descriptor beside a part or descriptor file, found without regard to letter case; the
// ".KVL" name when none is there.
std::string SplitDescriptorPath(const std::string& filePath);

// Reads the descriptor beside `filePath`. Nothing when it cannot be opened (the caller then
// shows UnreadableDescriptorMessage()); DescriptorError when a line does not convert, the count
// lies outside 1..999, the size is negative or beyond 64 bits, or the extension holds a path
// separator, a control character or "..".
std::optional<SplitDescriptor> ReadSplitDescriptor(const std::string& filePath);

// The three-line message asking the user to type the extension, through the message lookup.
std::string UnreadableDescriptorMessage();

}  // namespace karvelin
