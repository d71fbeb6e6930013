/*
 * Edits the default application lines of one MIME type in the text of a mimeapps.list file;
 * reading and saving the file is left to the caller. EditDefaults walks the lines and hands each
 * matching one inside a default section to a callback, which returns its replacement or nothing to
 * drop it. The two public functions supply those callbacks, add or remove a section where needed,
 * and join the lines again.
 */
#include "platform/mime_apps_list.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace karvelin {
namespace {

constexpr const char* kDefaultSection = "[Default Applications]";

std::string Trimmed(const std::string& text) {
    // The carriage return is trimmed as well, so headers and keys still match in a text with
    // Windows line ends.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsBlank(const std::string& line) { return Trimmed(line).empty(); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets a newline too, so an edited text ends in one even if the input did not.
    for (const auto& line : lines) text += line + '\n';
    return text;
}

bool IsSectionHeader(const std::string& line) {
    const std::string trimmed = Trimmed(line);
    return !trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']';
}

bool IsDefaultSection(const std::string& line) { return Trimmed(line) == kDefaultSection; }

// The desktop ids of a line "type=a.desktop;b.desktop;" when its key is `mimeType`.
std::optional<std::vector<std::string>> DefaultsOf(const std::string& line,
                                                   const std::string& mimeType) {
    const auto equals = line.find('=');
    if (equals == std::string::npos || Trimmed(line.substr(0, equals)) != mimeType) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    const std::string value = line.substr(equals + 1);
    std::size_t start = 0;
    // The end position is included, so an empty value is handled like any other. The empty piece
    // after a closing ";" is dropped below: "a.desktop;b.desktop;" gives two ids. A key without
    // ids gives an empty list, which still marks the line as one of the type's.
    while (start <= value.size()) {
        auto end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        const std::string id = Trimmed(value.substr(start, end - start));
        if (!id.empty()) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

std::string DefaultsLine(const std::string& mimeType, const std::vector<std::string>& ids) {
    std::string line = mimeType + '=';
    for (const auto& id : ids) line += id + ';';
    return line;
}

// The line that replaces a default line of the type once `desktopId` is taken out of it:
// unchanged when it did not name the id, nothing when no id is left.
std::optional<std::string> WithoutId(const std::string& line, const std::string& mimeType,
                                     std::vector<std::string> ids, const std::string& desktopId) {
    // Returning the very same line, spacing included, lets WithoutDefaultApplication see by
    // comparison that nothing changed.
    if (std::find(ids.begin(), ids.end(), desktopId) == ids.end()) return line;
    // Removes repeated mentions of the id as well.
    std::erase(ids, desktopId);
    if (ids.empty()) return std::nullopt;
    return DefaultsLine(mimeType, ids);
}

// Hands every default line of `mimeType` with its ids to `edit`, which returns the line to put
// in its place or nothing to drop it. Returns the edited lines and where the first default
// section ends.
struct Edited {
    std::vector<std::string> lines;
    // An index into the edited lines, one past the section's last line; unset when the text has no
    // default section.
    std::optional<std::size_t> firstSectionEnd;
};
using DefaultsEdit = std::function<std::optional<std::string>(const std::string& line,
                                                              const std::vector<std::string>& ids)>;

Edited EditDefaults(const std::string& text, const std::string& mimeType,
                    const DefaultsEdit& edit) {
    Edited edited;
    bool inDefaults = false;
    for (const auto& line : Lines(text)) {
        if (IsSectionHeader(line)) {
            // The position is counted in the edited lines, not the input, because dropped lines
            // shift everything after them. Later default sections leave it alone.
            if (inDefaults && !edited.firstSectionEnd) edited.firstSectionEnd = edited.lines.size();
            inDefaults = IsDefaultSection(line);
            edited.lines.push_back(line);
            continue;
        }
        const auto ids = inDefaults ? DefaultsOf(line, mimeType) : std::nullopt;
        if (!ids) {
            edited.lines.push_back(line);
        } else if (auto replacement = edit(line, *ids)) {
            edited.lines.push_back(*replacement);
        }
    }
    // A default section that runs to the end of the text has no following header to close it.
    if (inDefaults && !edited.firstSectionEnd) edited.firstSectionEnd = edited.lines.size();
    return edited;
}

// Drops every [Default Applications] header with nothing but blank lines under it, together
// with the blank line before it.
std::vector<std::string> WithoutEmptyDefaultSections(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsDefaultSection(lines[i])) {
            kept.push_back(lines[i]);
            continue;
        }
        std::size_t next = i + 1;
        while (next < lines.size() && IsBlank(lines[next])) ++next;
        // Anything but a blank line or another header, even a comment, keeps the section.
        if (next < lines.size() && !IsSectionHeader(lines[next])) {
            kept.push_back(lines[i]);
            continue;
        }
        // With "[A]", "", the empty default section, "" and "[B]", this removes the first blank
        // line and the loop later keeps the second, so one blank line still parts "[A]" from
        // "[B]".
        if (!kept.empty() && IsBlank(kept.back())) kept.pop_back();
        // Blank lines before a following section stay as its separator; at the end they go.
        if (next == lines.size()) break;
    }
    return kept;
}

}  // namespace

std::string WithDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& desktopId) {
    bool placed = false;
    Edited edited =
        EditDefaults(text, mimeType,
                     [&](const std::string& line,
                         const std::vector<std::string>& ids) -> std::optional<std::string> {
                         // Once the id leads one line, later lines of the type lose it and
                         // disappear if it was their sole id.
                         if (placed) return WithoutId(line, mimeType, ids, desktopId);
                         placed = true;
                         // The id moves to the front without being repeated: adding b.desktop to
                         // "a.desktop;b.desktop;" gives "b.desktop;a.desktop;".
                         std::vector<std::string> first = {desktopId};
                         std::copy_if(ids.begin(), ids.end(), std::back_inserter(first),
                                      [&](const std::string& id) { return id != desktopId; });
                         return DefaultsLine(mimeType, first);
                     });
    if (placed) return Joined(edited.lines);

    auto& lines = edited.lines;
    const std::string line = DefaultsLine(mimeType, {desktopId});
    if (edited.firstSectionEnd) {
        // Steps back over the blank lines that end the section, so they still separate it from the
        // next one. The section's own header is not blank and stops the walk.
        auto at = *edited.firstSectionEnd;
        while (at > 0 && IsBlank(lines[at - 1])) --at;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    } else {
        // A new section is set off by one blank line, except at the start of an empty text.
        if (!lines.empty() && !IsBlank(lines.back())) lines.push_back("");
        lines.push_back(kDefaultSection);
        lines.push_back(line);
    }
    return Joined(lines);
}

std::string WithoutDefaultApplication(const std::string& text, const std::string& mimeType,
                                      const std::string& desktopId) {
    bool changed = false;
    Edited edited = EditDefaults(text, mimeType,
                                 [&](const std::string& line, const std::vector<std::string>& ids) {
                                     auto replacement = WithoutId(line, mimeType, ids, desktopId);
                                     // A dropped line is an empty optional, which compares unequal
                                     // to any string and so counts as a change.
                                     changed = changed || replacement != line;
                                     return replacement;
                                 });
    // Returning the input itself keeps a missing final newline, and a default section that was
    // already empty, as they were.
    if (!changed) return text;
    return Joined(WithoutEmptyDefaultSections(edited.lines));
}

}  // namespace karvelin
