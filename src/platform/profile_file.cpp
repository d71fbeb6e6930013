/*
 * Reads and changes values in a file of sections and "key=value" lines while keeping the other
 * bytes as they are. SplitLines records where each line and value lies, and Find picks the section
 * and key from those records; reading cuts the value out at these offsets, and WriteInto replaces
 * or inserts text there. ProfileFile loads the content afresh for each read through a temporary
 * ProfileSnapshot, while a snapshot that is kept answers many reads from one load. A write loads
 * the content, applies its values in order and replaces the content once.
 */
#include "platform/profile_file.h"

#include <string_view>
#include <vector>

#include "platform/ansi_codec.h"
#include "platform/file_error.h"
#include "platform/gcc_false_warnings.h"
#include "platform/integer_text.h"
#include "platform/paths.h"
#include "platform/profile_file_io.h"

namespace karvelin {
namespace {

constexpr std::string_view kNewLine = "\r\n";

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The wanted name must come in already case-folded; the name from the file is converted to UTF-8
// before it is folded.
bool SameProfileName(std::string_view ansiName, const std::string& wantedFolded) {
    return CaseFolded(AnsiToUtf8(ansiName)) == wantedFolded;
}

// One line of the file: where its text lies and what it holds. Positions are byte offsets.
struct ProfileLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::size_t begin = 0;       // first byte of the text
    std::size_t end = 0;         // one past the text, where the line end starts
    std::size_t next = 0;        // first byte of the following line
    std::string_view name;       // section or key name, trimmed
    std::size_t valueBegin = 0;  // Key lines: the byte after the first "="
    bool blank = false;
};

// The names in the result are views into `content`, so it must outlive the lines and stay
// unchanged while they are in use.
std::vector<ProfileLine> SplitLines(std::string_view content) {
    std::vector<ProfileLine> lines;
    for (std::size_t pos = 0; pos < content.size();) {
        ProfileLine line;
        line.begin = pos;
        line.end = content.find_first_of("\r\n", pos);
        if (line.end == std::string_view::npos) line.end = content.size();
        // On a last line without a line end, next stays equal to end, which WriteInto uses to
        // notice the missing line end.
        line.next = line.end;
        if (line.next < content.size()) {
            line.next += content.compare(line.next, 2, kNewLine) == 0 ? 2 : 1;
        }
        const std::string_view text = content.substr(line.begin, line.end - line.begin);
        const std::string_view trimmed = TrimBlanks(text);
        line.blank = trimmed.empty();
        // The bracket is tested before "=", so a header may contain one. Text after "]" is
        // ignored, and without a "]" the name runs to the end: " [ Main ] note" is the section
        // "Main".
        if (trimmed.starts_with('[')) {
            line.kind = ProfileLine::Kind::Section;
            const auto close = trimmed.find(']');
            line.name = TrimBlanks(trimmed.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        } else if (const auto equals = text.find('='); equals != std::string_view::npos) {
            // No comment lines are recognised here: "; a=1" is a key named "; a".
            line.kind = ProfileLine::Kind::Key;
            line.name = TrimBlanks(text.substr(0, equals));
            line.valueBegin = line.begin + equals + 1;
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// Where a section and a key were found in the lines of a file.
struct ProfileLookup {
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    std::size_t lastFilledLine = 0;  // the section's last non-blank line (its header at least)
};

// The first section with the name counts, and in it the first matching key; a later section of the
// same name is not searched. When the key is missing, lastFilledLine ends up on the section's last
// non-blank line, where WriteInto adds the key.
ProfileLookup Find(const std::vector<ProfileLine>& lines, const std::string& section,
                   const std::string& key) {
    const std::string wantedSection = CaseFolded(TrimBlanks(section));
    const std::string wantedKey = CaseFolded(TrimBlanks(key));
    ProfileLookup found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProfileLine& line = lines[i];
        if (!found.sectionLine) {
            if (line.kind == ProfileLine::Kind::Section &&
                SameProfileName(line.name, wantedSection)) {
                found.sectionLine = i;
                found.lastFilledLine = i;
            }
            continue;
        }
        if (line.kind == ProfileLine::Kind::Section) break;
        if (!line.blank) found.lastFilledLine = i;
        if (line.kind == ProfileLine::Kind::Key && SameProfileName(line.name, wantedKey)) {
            found.keyLine = i;
            break;
        }
    }
    return found;
}

// The text as it can stand on one line of the file.
std::string OneStoredLine(std::string_view utf8) {
    std::string stored = Utf8ToStoredText(utf8);
    for (char& c : stored) {
        // A line break inside a value would start a new line in the file, which later reads could
        // take for another key or section.
        if (c == '\r' || c == '\n' || c == '\0') c = '?';
    }
    return stored;
}

// The first `count` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t seen = 0; pos < utf8.size(); ++pos) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. With a count of 2,
        // "aéb" is cut at byte 3, where the third character starts, so no character is split.
        const bool startsCharacter = (static_cast<unsigned char>(utf8[pos]) & 0xC0) != 0x80;
        if (startsCharacter && seen++ == count) break;
    }
    return utf8.substr(0, pos);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reading trims blanks and drops one pair of quotes; such a value is written inside quotes, so
// it reads back as it was written (a folder name may well end in a blank here).
std::string QuotedWhereReadingWouldChangeIt(std::string value) {
    // A value that is itself quoted gets a second pair, since reading removes just the outer one.
    // An empty value or a single quote character reads back unchanged and stays bare.
    const bool changedByReading =
        !value.empty() &&
        (IsBlank(value.front()) || IsBlank(value.back()) ||
         (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    return changedByReading ? '"' + value + '"' : value;
}

// Decimal with an optional sign, or hexadecimal after "0x" without one.
std::optional<long long> ParseInteger(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short for this branch and is tried as a decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
        if (text.front() == '+' || text.front() == '-') return std::nullopt;
    }
    const IntegerText read = ReadInteger(text, base);
    // The whole text has to be a number that fits: "12px" gives nothing rather than 12.
    if (read.length == 0 || read.length != text.size() || read.tooLarge) return std::nullopt;
    return read.value;
}

// Writes one value into the file's text, as the profile functions would write it into the file.
void WriteInto(std::string& content, const ProfileValue& entry) {
    // The lines point into `content`, so each path below makes its one change to it last. The next
    // value splits the changed text anew.
    const auto lines = SplitLines(content);
    const auto found = Find(lines, entry.section, entry.key);
    const std::string storedValue = QuotedWhereReadingWouldChangeIt(OneStoredLine(entry.value));

    if (found.keyLine) {
        const ProfileLine& line = lines[*found.keyLine];
        // Replaces just the bytes after "=", so the key keeps its spelling and the line its line
        // end.
        content.replace(line.valueBegin, line.end - line.valueBegin, storedValue);
        return;
    }
    std::string addition = OneStoredLine(TrimBlanks(entry.key)) + "=" + storedValue;
    addition += kNewLine;
    std::size_t insertAt = content.size();
    if (found.sectionLine) {
        const ProfileLine& last = lines[found.lastFilledLine];
        // The key goes right after the last non-blank line, so blank lines before the next section
        // stay below it.
        insertAt = last.next;
        // The section's last line has no line end, so one is put first: adding y=2 after a final
        // "x=1" would otherwise give "x=1y=2".
        if (last.next == last.end) addition.insert(0, kNewLine);
    } else {
        KARVELIN_GCC_BUG_105329_BEGIN
        addition.insert(
            0, "[" + OneStoredLine(TrimBlanks(entry.section)) + "]" + std::string(kNewLine));
        KARVELIN_GCC_BUG_105329_END
        if (!content.empty() && content.back() != '\n' && content.back() != '\r') {
            // Ends an unfinished last line, which the new header would otherwise continue.
            addition.insert(0, kNewLine);
        }
    }
    content.insert(insertAt, addition);
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

std::optional<std::string> ProfileFile::readString(const std::string& section,
                                                   const std::string& key) const {
    return ProfileSnapshot(*this).readString(section, key);
}

std::string ProfileFile::readString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
    return ProfileSnapshot(*this).readString(section, key, fallback);
}

long long ProfileFile::readInteger(const std::string& section, const std::string& key,
                                   long long fallback) const {
    return ProfileSnapshot(*this).readInteger(section, key, fallback);
}

void ProfileFile::writeString(const std::string& section, const std::string& key,
                              const std::string& value) {
    write({{section, key, value}});
}

void ProfileFile::write(const std::vector<ProfileValue>& values) {
    // Absent content counts as empty text, so the first write builds the section and key from
    // nothing.
    std::string content = ReadProfileContent(path_, true).value_or(std::string());
    // When two entries name the same key, the later one overwrites the earlier. The file is
    // replaced after all of them are in place, so an exception before that leaves it untouched.
    for (const ProfileValue& entry : values) WriteInto(content, entry);
    ReplaceProfileContent(path_, content);
}

void ProfileFile::writeInteger(const std::string& section, const std::string& key,
                               long long value) {
    writeString(section, key, std::to_string(value));
}

// The content is read once here, so later changes to the file do not show in this snapshot.
ProfileSnapshot::ProfileSnapshot(const ProfileFile& file)
    : content_(ReadProfileContent(file.path(), false)) {}

std::optional<std::string> ProfileSnapshot::readString(const std::string& section,
                                                       const std::string& key) const {
    if (!content_) return std::nullopt;
    const auto lines = SplitLines(*content_);
    const auto found = Find(lines, section, key);
    if (!found.keyLine) return std::nullopt;

    const ProfileLine& line = lines[*found.keyLine];
    std::string_view value =
        TrimBlanks(std::string_view(*content_).substr(line.valueBegin, line.end - line.valueBegin));
    // Blanks were trimmed outside the quotes, so those inside survive. The two quotes must be of
    // the same kind.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // The limit counts characters of the converted text, not stored bytes. The shortened view is
    // copied within this expression, while the converted text it points into still exists.
    return std::string(FirstCharacters(StoredTextToUtf8(value), ProfileFile::kMaxValueLength));
}

std::string ProfileSnapshot::readString(const std::string& section, const std::string& key,
                                        const std::string& fallback) const {
    return readString(section, key).value_or(fallback);
}

long long ProfileSnapshot::readInteger(const std::string& section, const std::string& key,
                                       long long fallback) const {
    const auto text = readString(section, key);
    if (!text) return fallback;
    // Text that is not a number gives the fallback, just as a missing key does.
    return ParseInteger(*text).value_or(fallback);
}

}  // namespace karvelin
