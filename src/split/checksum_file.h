#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/set_digest.h"

namespace karvelin {

struct ChecksumLine {
    // As written, less a leading "./": no folder for the lines we write, anything for others.
    std::string fileName;
    SetDigest digest{};
};

// What a checksum file says, read leniently as sha256sum -c reads it.
struct ChecksumList {
    std::vector<ChecksumLine> lines;  // the well-formed lines, in file order
    int malformedLines = 0;           // lines that are neither a checksum line nor blank
    // Longer than a checksum file of 999 parts can be: the lines are those of its first
    // kMaxChecksumFileBytes, enough to tell whose it is, never to check parts against.
    bool tooLarge = false;
};

// The most a checksum file of 999 parts can need: every name at the longest a file system
// takes, escaped, in either line form, with CR LF.
constexpr std::size_t kMaxChecksumFileBytes = std::size_t{999} * 600;

// The part number a line's name gives when it is `baseName`, ".", and three or four digits, as
// parts are named (".000" and ".1000" included); nothing for any other name. Letter case does
// not matter.
std::optional<int> ListedPartNumber(const std::string& lineName, const std::string& baseName);

// Whether a checksum file that reads as `list` is the set's: one that sha256sum -c would take
// for a part of `baseName` ("./" names and binary marks included), or an empty one, the mark of
// a split that has not ended. Any other is the user's own (sums of other files).
bool IsSetsChecksumList(const ChecksumList& list, const std::string& baseName);

// NAME.sha256 beside `targetPath`, named as NAME.KVL is.
std::string ChecksumFilePath(const std::string& targetPath);

// The file's text in sha256sum's form: 64 lower-case hex digits, two blanks, the name, LF. A name
// with a backslash, LF or CR is escaped the way sha256sum escapes it.
std::string ChecksumFileText(const std::vector<ChecksumLine>& lines);

// Writes ChecksumFileText under a hidden name beside `path` and renames it into place, so an
// earlier checksum file stays whole until the new one is. Throws FileError.
void WriteChecksumFile(const std::string& path, const std::vector<ChecksumLine>& lines,
                       const NewFileOptions& options = {});

// Parses a checksum file's bytes: "HEX  NAME", "HEX *NAME", the tagged "SHA256 (NAME) = HEX", in
// upper- or lower-case hex, with LF or CR LF, sha256sum's escaped names included. A name
// that begins with "./" means the same file without it, as sha256sum -c opens it.
ChecksumList ParseChecksumText(std::string_view text);

// Reads and parses at most kMaxChecksumFileBytes of `path`; a longer file is tooLarge. Throws
// FileError when it cannot be read, also for a folder, pipe or device.
ChecksumList ReadChecksumFile(const std::string& path);
// The same for a file already open.
ChecksumList ReadChecksumFile(const File& file);

}  // namespace karvelin
