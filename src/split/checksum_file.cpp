/*
 * Writes and reads checksum lists in sha256sum's form. Writing turns each entry into a line of
 * text, escaping the name where needed, and replaces the file. Reading passes the bytes to
 * ParseChecksumText, which cuts them into lines for ParseLine; that tries the plain form, then the
 * tagged one, and both end in NamedLine. A line that fits neither is counted, not thrown, so the
 * caller gets the good lines and the extent of the damage together. ListedPartNumber and
 * IsSetsChecksumList then judge by the names whether a list belongs to a set.
 */
#include "split/checksum_file.h"

#include <algorithm>
#include <optional>

#include "platform/file.h"
#include "platform/paths.h"
#include "split/regular_file.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

constexpr std::size_t kHexDigits = kSetDigestHexDigits;

std::string Escaped(const std::string& name) {
    std::string escaped;
    for (const char c : name) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// sha256sum's escapes: \\ and \n, and \r from newer versions. Nothing for any other.
std::optional<std::string> Unescaped(std::string_view name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            plain += name[i];
            continue;
        }
        // A backslash at the very end escapes nothing, so the whole name is refused; otherwise
        // this steps on to the character it escapes.
        if (++i == name.size()) return std::nullopt;
        switch (name[i]) {
            case '\\':
                plain += '\\';
                break;
            case 'n':
                plain += '\n';
                break;
            case 'r':
                plain += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return plain;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only a marked line is unescaped; in an unmarked one a backslash is an ordinary character of the
// name.
std::optional<ChecksumLine> NamedLine(std::string_view name, const SetDigest& digest,
                                      bool escaped) {
    std::optional<std::string> fileName =
        escaped ? Unescaped(name) : std::optional<std::string>(std::string(name));
    if (!fileName) return std::nullopt;
    return ChecksumLine{std::move(*fileName), digest};
}

// "HEX  NAME" or "HEX *NAME" (one blank before the name is taken too, as sha256sum does).
std::optional<ChecksumLine> PlainLine(std::string_view line, bool escaped) {
    // The two beyond the digits are the blank and at least one character after it, so name.front()
    // below never meets an empty view.
    if (line.size() < kHexDigits + 2 || !IsBlank(line[kHexDigits])) return std::nullopt;
    const auto digest = ReadSetDigest(line.substr(0, kHexDigits));
    if (!digest) return std::nullopt;
    std::string_view name = line.substr(kHexDigits + 1);
    // Just one character goes: with three blanks after the digest, "HEX   a" names " a", a file
    // that begins with a blank.
    if (name.front() == ' ' || name.front() == '*') name.remove_prefix(1);
    return NamedLine(name, *digest, escaped);
}

// "SHA256 (NAME) = HEX".
std::optional<ChecksumLine> TaggedLine(std::string_view line, bool escaped) {
    constexpr std::string_view kTag = kSetDigestLineTag;
    constexpr std::string_view kSeparator = ") = ";
    // The length test keeps the unsigned subtractions below from wrapping round.
    if (!line.starts_with(kTag) || line.size() < kTag.size() + kSeparator.size() + kHexDigits) {
        return std::nullopt;
    }
    // Taking the digest from the end lets a name hold the separator itself: "SHA256 (a) = b) =
    // HEX" gives the name "a) = b".
    const auto digest = ReadSetDigest(line.substr(line.size() - kHexDigits));
    const std::string_view rest = line.substr(0, line.size() - kHexDigits);
    if (!digest || !rest.ends_with(kSeparator)) return std::nullopt;
    const std::string_view name =
        rest.substr(kTag.size(), rest.size() - kTag.size() - kSeparator.size());
    return NamedLine(name, *digest, escaped);
}

// sha256sum -c opens "./x.001" and ".//x.001" as x.001 of the folder it runs in.
void DropCurrentFolder(std::string& name) {
    while (name.starts_with("./")) {
        // In ".//x.001" the search from 2 finds the x at 3, so both slashes go at once; the loop
        // deals with "././x.001". A bare "./" becomes empty, which ParseLine refuses.
        const std::size_t rest = name.find_first_not_of('/', 2);
        name.erase(0, rest == std::string::npos ? name.size() : rest);
    }
}

std::optional<ChecksumLine> ParseLine(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    // The mark of an escaped name stands before the digest, so it has to go before either form can
    // be tried.
    const bool escaped = line.starts_with('\\');
    if (escaped) line.remove_prefix(1);
    std::optional<ChecksumLine> parsed = PlainLine(line, escaped);
    if (!parsed) parsed = TaggedLine(line, escaped);
    if (parsed) DropCurrentFolder(parsed->fileName);
    // The system would take such a name only up to the NUL.
    if (!parsed || parsed->fileName.empty() || parsed->fileName.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<int> ListedPartNumber(const std::string& lineName, const std::string& baseName) {
    // The four are the dot and at least three digits. For the base name a.avi, "a.avi.001" gives 1
    // and "a.avi.01" is too short. The test also keeps the index after it within the name.
    if (lineName.size() < baseName.size() + 4 || lineName[baseName.size()] != '.') {
        return std::nullopt;
    }
    if (!SameNameIgnoringCase(lineName.substr(0, baseName.size()), baseName)) return std::nullopt;
    const std::string digits = lineName.substr(baseName.size() + 1);
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // Three or four digits are left here, so stoi can neither throw nor overflow.
    return std::stoi(digits);
}

bool IsSetsChecksumList(const ChecksumList& list, const std::string& baseName) {
    // Malformed lines alone do not make a list empty: such a file is taken for someone else's. A
    // file that is too large may have yielded no lines at all, and must not pass for an empty one
    // either.
    const bool empty = list.lines.empty() && list.malformedLines == 0 && !list.tooLarge;
    return empty ||
           std::any_of(list.lines.begin(), list.lines.end(), [&](const ChecksumLine& line) {
               return ListedPartNumber(line.fileName, baseName).has_value();
           });
}

std::string ChecksumFilePath(const std::string& targetPath) {
    return ReplaceExtension(targetPath, kChecksumExtension);
}

std::string ChecksumFileText(const std::vector<ChecksumLine>& lines) {
    std::string text;
    for (const ChecksumLine& line : lines) {
        // The reader unescapes only marked lines, so mark and escapes go together: a\b.001 is
        // written with a backslash before the digest and as a\\b.001 after the blanks.
        const bool escape = line.fileName.find_first_of("\\\n\r") != std::string::npos;
        text += escape ? "\\" : "";
        text +=
            SetDigestText(line.digest) + "  " + (escape ? Escaped(line.fileName) : line.fileName);
        text += '\n';
    }
    return text;
}

void WriteChecksumFile(const std::string& path, const std::vector<ChecksumLine>& lines,
                       const NewFileOptions& options) {
    WriteFileReplacing(path, ChecksumFileText(lines), options);
}

ChecksumList ParseChecksumText(std::string_view text) {
    ChecksumList list;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without LF is taken whole, and the loop ends after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Left in place, the CR would become the end of the name or spoil a tagged line's digest.
        // A name's own CR is written escaped by ChecksumFileText and is not lost here.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (std::optional<ChecksumLine> parsed = ParseLine(line)) {
            list.lines.push_back(std::move(*parsed));
        } else {
            ++list.malformedLines;
        }
    }
    return list;
}

ChecksumList ReadChecksumFile(const File& file) {
    // The one byte more tells a file of exactly 599,400 bytes, which is still parsed in full, from
    // a longer one.
    const std::string bytes = file.readAll(kMaxChecksumFileBytes + 1);
    if (bytes.size() <= kMaxChecksumFileBytes) return ParseChecksumText(bytes);
    // Its whole lines still tell whose it is.
    const std::size_t lastLineEnd = bytes.rfind('\n', kMaxChecksumFileBytes - 1);
    // Cutting at the last LF within the limit keeps a half line from counting as malformed. With
    // no LF there, nothing is parsed.
    ChecksumList list = ParseChecksumText(
        std::string_view(bytes).substr(0, lastLineEnd == std::string::npos ? 0 : lastLineEnd));
    list.tooLarge = true;
    return list;
}

ChecksumList ReadChecksumFile(const std::string& path) {
    // A pipe or device in its place would otherwise meet the user as "Invalid argument".
    RegularFileSize(path);
    return ReadChecksumFile(File::OpenForReading(path));
}

}  // namespace karvelin
