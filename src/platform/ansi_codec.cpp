/*
 * Converts text between UTF-8, Windows-1252 and code page 850, and folds letter case for
 * comparisons. The conversions go through code points: DecodeUtf8 takes one character off the
 * input and moves the position on, then a table or range check finds the byte, or AppendUtf8
 * writes the character out. The strict conversions return nothing at the first character they
 * cannot represent, while the replacing one carries on. Stored text may be in either encoding, so
 * StoredTextToUtf8 and Utf8ToStoredText must keep to the same rule for telling them apart.
 */
#include "platform/ansi_codec.h"

#include <algorithm>
#include <array>

namespace karvelin {
namespace {

// Code points of the bytes 0x80 to 0x9F; the unassigned ones keep their own number.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points of the bytes 0x80 to 0xFF of code page 850.
constexpr std::array<char32_t, 128> kOem850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

char32_t AnsiByteToCodePoint(unsigned char byte) {
    // Outside this range a Windows-1252 byte equals its code point; inside it the table decides,
    // so 0x80 becomes 0x20AC, the euro sign.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
    return byte;
}

std::optional<unsigned char> CodePointToAnsiByte(char32_t codePoint) {
    // 0x80 to 0x9F must not pass straight through: U+0080 stored as byte 0x80 would read back as
    // the euro sign. The table search below still finds the unassigned ones, such as 0x81.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// Picks the shortest form by range and checks nothing else, so callers must pass valid code
// points. The euro sign 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Decodes one character at `pos` and advances past it; nothing (and one byte further) when the
// bytes there are not valid UTF-8: overlong forms, surrogates and values past U+10FFFF included.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
    // `pos` must be below the size of the text; the loops that call this check it before each
    // call.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The lowest value that needs this many bytes. It exposes overlong forms: C0 80 decodes to 0,
    // below 0x80, and is refused.
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // A character cut off at the end of the text; the check also keeps the loop below within
    // bounds.
    if (pos + length > text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, since the byte that broke the sequence may start a
            // character of its own: in E2 41 the E2 fails and the next call reads "A".
            ++pos;
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return codePoint;
}

// Covers the capitals of Windows-1252 only; other letters, Greek or Cyrillic for instance, come
// back unchanged. 0xD7 is the multiplication sign amid the capitals, and adding 0x20 would turn it
// into the division sign.
char32_t SmallLetter(char32_t codePoint) {
    if ((codePoint >= 'A' && codePoint <= 'Z') ||
        (codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7)) {
        return codePoint + 0x20;
    }
    switch (codePoint) {
        case 0x0160:  // Š
        case 0x0152:  // Œ
        case 0x017D:  // Ž
            // In these three pairs the small letter directly follows the capital.
            return codePoint + 1;
        case 0x0178:  // Ÿ
            return 0x00FF;
        default:
            return codePoint;
    }
}

std::optional<unsigned char> CodePointToOem850Byte(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    // The position in the table is the byte less 0x80: 0x00FC is at index 1, so "ü" becomes 0x81.
    const auto found = std::find(kOem850High.begin(), kOem850High.end(), codePoint);
    if (found == kOem850High.end()) return std::nullopt;
    return static_cast<unsigned char>(0x80 + (found - kOem850High.begin()));
}

// `utf8` in a code page of one byte a character, whose byte for a character `byteOf` gives.
std::optional<std::string> InSingleByteCodePage(
    std::string_view utf8, std::optional<unsigned char> (*byteOf)(char32_t codePoint)) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto codePoint = DecodeUtf8(utf8, pos);
        // One bad character fails the whole text, so a caller never gets a partly converted
        // string.
        if (!codePoint) return std::nullopt;
        const auto byte = byteOf(*codePoint);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char byte : ansi) AppendUtf8(out, AnsiByteToCodePoint(static_cast<unsigned char>(byte)));
    return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    return InSingleByteCodePage(utf8, CodePointToAnsiByte);
}

std::optional<std::string> Utf8ToOem850(std::string_view utf8) {
    return InSingleByteCodePage(utf8, CodePointToOem850Byte);
}

std::string Utf8ToAnsiReplacing(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto codePoint = DecodeUtf8(utf8, pos);
        const auto byte = codePoint ? CodePointToAnsiByte(*codePoint) : std::nullopt;
        // Each undecodable byte yields one replacement, but a valid character that Windows-1252
        // lacks yields one for all its bytes.
        out += byte ? static_cast<char>(*byte) : replacement;
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (!DecodeUtf8(text, pos)) return false;
    }
    return true;
}

std::string StoredTextToUtf8(std::string_view stored) {
    const bool hasHighByte = std::any_of(
        stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Text with high bytes that is valid UTF-8 is taken as UTF-8. A lone E4 is not, so it is read
    // as Windows-1252 "ä" and becomes C3 A4. Plain ASCII is the same in both encodings.
    if (hasHighByte && IsValidUtf8(stored)) return std::string(stored);
    return AnsiToUtf8(stored);
}

std::string Utf8ToStoredText(std::string_view utf8) {
    // Invalid bytes are replaced first, so both possible results come from valid text and the
    // comparison below tests a true round trip.
    std::string valid;
    valid.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        if (DecodeUtf8(utf8, pos)) {
            valid.append(utf8.substr(start, pos - start));
        } else {
            valid += '?';
        }
    }
    // A Windows-1252 text whose bytes happen to form UTF-8 ("Ã©") would read back as another
    // text; as UTF-8 it reads back as itself.
    if (auto ansi = Utf8ToAnsi(valid); ansi && StoredTextToUtf8(*ansi) == valid) return *ansi;
    // Also reached when a character has no Windows-1252 byte. Such text has high bytes and is
    // valid UTF-8, so StoredTextToUtf8 returns it unchanged.
    return valid;
}

std::string CaseFolded(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const auto codePoint = DecodeUtf8(utf8, pos);
        if (codePoint) {
            AppendUtf8(out, SmallLetter(*codePoint));
        } else {
            // Invalid bytes are kept as they are, so two names that differ only in such bytes do
            // not fold to the same text.
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace karvelin
