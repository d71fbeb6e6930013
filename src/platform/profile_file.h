#pragma once

#include <optional>
#include <string>

namespace karvelin {

// An INI file read and written one value at a time, with the rules of the Windows profile
// functions: section and key names ignore letter case and surrounding blanks and tabs, the first
// "=" ends the key, values are trimmed and lose one pair of surrounding quotes, at most 2047
// characters come back, a new key goes to the end of its section and a new section to the end
// of the file, and every other line is left as it was. Reading never creates the file.
// The file is Windows-1252 on disk; names and values are UTF-8 here. Lines may end in CR LF,
// LF or CR. When the same section appears twice, only the first one counts.
class ProfileFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit ProfileFile(std::string path);

    const std::string& path() const { return path_; }

    // Nothing when the file, the section or the key is missing; "" when the key is empty.
    // A file that cannot be read counts as missing.
    std::optional<std::string> readString(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;

    // Decimal, or hexadecimal after "0x"/"0X" (more than two characters); `fallback` when the
    // key is missing or its value is not a number.
    long long readInteger(const std::string& section, const std::string& key,
                          long long fallback) const;

    // Creates the file, the section or the key as needed. Throws FileError when the file cannot
    // be read or written; the file is replaced as a whole, so it is never left half-written.
    // A character the file cannot hold on one line in Windows-1252 (a line break, NUL, or one
    // outside that code page) is written as "?". A value that reading would change (blanks at
    // either end, one pair of surrounding quotes) is written inside double quotes, so that it
    // reads back as it was given.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long long value);

private:
    std::string path_;
};

}  // namespace karvelin
