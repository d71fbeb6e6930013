/*
 * These tests pin the conversions between UTF-8 and the two code pages, Windows-1252 and 850, and
 * the case folding. Strict conversions answer nothing when a single character cannot be written,
 * while the replacing one puts a question mark there.
 */
#include "platform/ansi_codec.h"

#include <gtest/gtest.h>

namespace karvelin {
namespace {

using std::string_literals::operator""s;

TEST(AnsiCodec, MapsTheHighControlRangeAndLatin1) {
    // The Größe literal is split after \xDF because a hex escape would also take the following e
    // as a digit. The s suffix keeps the text after the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain ASCII\r\n", "plain ASCII\r\n"},
        {"\x80", "€"},
        {"\x84\x93\x94", "„“”"},
        {"\x8A\x8C\x8E\x9A\x9C\x9E\x9F", "ŠŒŽšœžŸ"},
        {"\x96\x97\x99\x85", "–—™…"},
        {"\xA0\xA9\xB5", "\u00A0©µ"},
        {"Gr\xF6\xDF"
         "e \xC4\xD6\xDC\xE4\xFC\xFF",
         "Größe ÄÖÜäüÿ"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"a\0b"s, "a\0b"s},
    };
    for (const auto& [ansi, utf8] : cases) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(AnsiToUtf8(ansi), utf8);
        EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
    }
}

TEST(AnsiCodec, EveryByteSurvivesTheRoundTrip) {
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
    // This needs the five bytes without a Windows-1252 character, such as 0x81, to map to the
    // control of the same number.
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(allBytes)), allBytes);
}

TEST(AnsiCodec, RefusesWhatWindows1252CannotWrite) {
    const std::string cases[] = {
        "Ж",       // Cyrillic
        "日本",    // CJK
        "😀",       // outside the basic plane
        "\u0080",  // C1 control that 0x80 does not stand for
        "\u0082",
        "\xFF",              // not UTF-8
        "\xC3",              // sequence cut short
        "\xC0\xAF",          // overlong "/"
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
    };
    for (const auto& utf8 : cases) {
        SCOPED_TRACE(utf8);
        // The writable prefix shows that one bad character refuses the whole text.
        EXPECT_EQ(Utf8ToAnsi("ok " + utf8), std::nullopt);
    }
    EXPECT_EQ(Utf8ToAnsiReplacing("a Ж b \xFF €"), "a ? b ? \x80");
}

TEST(CaseFolded, LowersOnlyTheLettersOfWindows1252) {
    EXPECT_EQ(CaseFolded("MOVIE.KVL"), "movie.kvl");
    EXPECT_EQ(CaseFolded("ÀÉÎÕÜÞ ŠŒŽŸ"), "àéîõüþ šœžÿ");
    // × lies at 0xD7 among the capitals, so shifting that whole range by 0x20 would wrongly give
    // ÷.
    EXPECT_EQ(CaseFolded("× ß ÿ"), "× ß ÿ");
    // Other scripts and bytes that are not UTF-8 stay as they are.
    EXPECT_EQ(CaseFolded("ЖX\xFF"), "Жx\xFF");
}

TEST(Oem850, WritesWhatTheCommandProcessorReadsInCodePage850) {
    EXPECT_EQ(Utf8ToOem850("movie.avi"), "movie.avi");
    EXPECT_EQ(Utf8ToOem850("bär öl ß Ü é ø"), "b\x84r \x94l \xE1 \x9A \x82 \x9B");
    for (const char* text : {"5€", "Šárka", "日本", "\xFF"})
        EXPECT_EQ(Utf8ToOem850(text), std::nullopt);
}

}  // namespace
}  // namespace karvelin
