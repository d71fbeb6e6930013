#pragma once

#include <optional>
#include <string>
#include <vector>

namespace karvelin {

// One value to write: section, key and the value as UTF-8.
struct ProfileValue {
    std::string section;
    std::string key;
    std::string value;
};

// An INI file read and written by the rules of the Windows profile functions, value by value as
// they do or many values in one replacement of the file: section and key names ignore letter case
// and surrounding blanks and tabs, the first
// "=" ends the key, values are trimmed and lose one pair of surrounding quotes, at most 2047
// characters come back, a new key goes to the end of its section and a new section to the end
// of the file, and every other line is left as it was. Reading never creates the file.
// Names and values are UTF-8 here; on disk a value is Windows-1252 where that code page holds it
// and UTF-8 where it does not (StoredTextToUtf8). Lines may end in CR LF, LF or CR. When the same
// section appears twice, only the first one counts.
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
    // be read or written, or is read-only; the file is replaced as a whole, so it is never left
    // half-written. A character that cannot stand on one line (a line break, NUL) or is no valid
    // UTF-8 is written as "?". A value that reading would change (blanks at either end, one pair
    // of surrounding quotes) is written inside double quotes, so that it reads back as it was
    // given.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long long value);
    // Every value in order, as that many writeString calls would, with one replacement of the
    // file: all of them are written or none.
    void write(const std::vector<ProfileValue>& values);

private:
    std::string path_;
};

// The file as it is at one moment: many values read with one read of the file, by the same
// rules as ProfileFile's.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const ProfileFile& file);

    std::optional<std::string> readString(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    long long readInteger(const std::string& section, const std::string& key,
                          long long fallback) const;

private:
    std::optional<std::string> content_;  // nothing when the file is missing or unreadable
};

}  // namespace karvelin
