#include "split/split_descriptor.h"

#include <algorithm>
#include <array>

#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/set_names.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = '\x1A';

// A descriptor is three short lines; anything longer than this is not one.
constexpr std::size_t kMaxDescriptorBytes = std::size_t{64} * 1024;

// The first three lines: a line ends at CR (an LF right after it belongs to the line end), and
// Ctrl+Z or the end of the file ends the last one. A missing line is empty. Nothing when the
// lines run past the bytes read from a longer file.
std::optional<std::array<std::string, 3>> FirstThreeLines(const std::string& bytes) {
    const bool cut = bytes.size() > kMaxDescriptorBytes;
    const std::size_t end = cut ? kMaxDescriptorBytes : bytes.size();
    std::array<std::string, 3> lines;
    std::size_t pos = 0;
    for (auto& line : lines) {
        const std::size_t stop = bytes.find_first_of(std::string{kCR, kCtrlZ}, pos);
        if (stop >= end) {
            if (cut) return std::nullopt;
            line = bytes.substr(pos, end - pos);
            break;
        }
        line = bytes.substr(pos, stop - pos);
        if (bytes[stop] == kCtrlZ) break;
        pos = stop + 1;
        if (pos < end && bytes[pos] == kLF) ++pos;
    }
    return lines;
}

// The extension names the joined file beside the parts: it must not lead anywhere else, nor
// give a name with a line break or another control character in it.
bool IsSafeExtension(const std::string& extension) {
    const bool control = std::any_of(extension.begin(), extension.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
    });
    return !control && extension.find_first_of("/\\") == std::string::npos &&
           extension.find("..") == std::string::npos;
}

DescriptorError Unusable(const std::string& key, const std::string& path) {
    return DescriptorError(Message(key, {path}));
}

}  // namespace

bool DescriptorCanRecord(const std::string& extension) {
    // What the reader would refuse is not written either, or the set could not be joined.
    return IsSafeExtension(extension) && Utf8ToAnsi(extension).has_value();
}

void WriteSplitDescriptor(const std::string& basePath, const std::string& extension, int count,
                          std::int64_t size, const NewFileOptions& options) {
    const std::string recorded = extension.starts_with('.') ? extension.substr(1) : extension;
    if (!DescriptorCanRecord(recorded)) {
        throw std::invalid_argument("extension cannot be recorded: " + recorded);
    }
    const std::string ansi = *Utf8ToAnsi(recorded);
    WriteFileReplacing(
        ReplaceExtension(basePath, kDescriptorExtension),
        ansi + "\r\n" + std::to_string(count) + "\r\n" + std::to_string(size) + "\r\n", options);
}

std::string SplitDescriptorPath(const std::string& filePath) {
    const std::string folder = FolderOf(filePath);
    const std::string name = FileNameOf(ReplaceExtension(filePath, kDescriptorExtension));
    if (auto found = FindFileIgnoringCase(folder.empty() ? "." : folder, name)) {
        return folder + FileNameOf(*found);
    }
    return folder + name;
}

std::optional<SplitDescriptor> ReadSplitDescriptor(const std::string& filePath) {
    const std::string path = SplitDescriptorPath(filePath);
    std::string bytes;
    try {
        // One byte more than a descriptor may hold, so a longer file is told from one that ends.
        bytes = File::OpenForReading(path).readAll(kMaxDescriptorBytes + 1);
    } catch (const FileError&) {
        return std::nullopt;
    }
    const auto lines = FirstThreeLines(bytes);
    if (!lines) throw Unusable("Die Datei %s ist keine KVL-Datei.", path);

    SplitDescriptor descriptor;
    descriptor.extension = AnsiToUtf8((*lines)[0]);
    if (!IsSafeExtension(descriptor.extension)) {
        throw Unusable("Die Datei %s enthält keine zulässige Dateiendung.", path);
    }
    std::optional<std::int64_t> count = ParseWholeNumber((*lines)[1]);
    if (!count || *count < 1 || *count > kMaxParts) {
        throw Unusable("Die Datei %s enthält keine Anzahl von Teilen zwischen 1 und 999.", path);
    }
    descriptor.count = static_cast<int>(*count);
    std::optional<std::int64_t> size = ParseWholeNumber((*lines)[2]);
    if (!size || *size < 0) {
        throw Unusable("Die Datei %s enthält keine gültige Dateigröße.", path);
    }
    descriptor.size = *size;
    return descriptor;
}

std::string UnreadableDescriptorMessage() {
    return ComposeMessage({Key("Die KVL-Datei konnte nicht gelesen und deshalb die"), LineBreak(),
                           Key("Dateiendung für die Zieldatei nicht ermittelt werden."),
                           LineBreak(), Key("Bitte geben Sie die Endung von Hand ein.")});
}

}  // namespace karvelin
