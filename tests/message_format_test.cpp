/*
 * Checks the filling of printf-like patterns with typed arguments and the grouping of numbers by
 * thousands. Tables of cases pair a pattern and its arguments with the expected text, or with no
 * text when the two do not fit together. Most checks pass the separator in, so they do not depend
 * on the locale; the last test sets the locale itself and puts it back.
 */
#include "platform/message_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace karvelin {
namespace {

using Args = std::vector<MessageArg>;
using std::string_literals::operator""s;

// `expected` is std::nullopt where formatting must refuse. That differs from an empty string,
// which is the proper result of an empty pattern.
struct FormatCase {
    std::string pattern;
    Args args;
    std::optional<std::string> expected;
};

TEST(FormatMessage, FillsPlaceholdersLeftToRight) {
    // Digits are grouped from the right: 1456128 becomes 1.456.128, while 999 gets no separator
    // and 1000 is the first to need one. A minus sign is not counted as a digit.
    const FormatCase cases[] = {
        {"in %d Teile geteilt.", {std::int64_t{3}}, "in 3 Teile geteilt."},
        {"%.0n Bytes frei", {std::int64_t{1456128}}, "1.456.128 Bytes frei"},
        {"%.0n", {std::int64_t{999}}, "999"},
        {"%.0n", {std::int64_t{1000}}, "1.000"},
        {"%.0n", {std::int64_t{-1234567}}, "-1.234.567"},
        {"%d", {std::int64_t{-5}}, "-5"},
        {"Die Datei %s wurde nicht zusammengesetzt.",
         {"/a/b.zip"s},
         "Die Datei /a/b.zip wurde nicht zusammengesetzt."},
        {"%s%s", {"a"s, "b"s}, "ab"},
        {"100%% von %s", {"x"s}, "100% von x"},
        // An argument's own "%" is never read as a placeholder.
        {"%s und %d", {"%d%s"s, std::int64_t{7}}, "%d%s und 7"},
        {"ohne Platzhalter", {}, "ohne Platzhalter"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatMessage(c.pattern, c.args, "."), c.expected);
    }
}

TEST(FormatMessage, GivesNothingWhenPlaceholdersDoNotFit) {
    // Number and kind of the arguments must match the placeholders exactly; a surplus argument is
    // refused just like a missing one.
    const FormatCase cases[] = {
        {"%s%s%d", {"a"s, std::int64_t{1}}, std::nullopt},      // too few
        {"%s", {"a"s, "b"s}, std::nullopt},                     // too many
        {"kein Platzhalter", {std::int64_t{1}}, std::nullopt},  // none at all
        {"%d", {"3"s}, std::nullopt},                           // text for a number
        {"%s", {std::int64_t{3}}, std::nullopt},                // number for a text
        {"%.0n", {"3"s}, std::nullopt},                         // text for a number
        {"%x", {std::int64_t{3}}, std::nullopt},                // unknown placeholder
        {"50%", {}, std::nullopt},                              // "%" at the end
        {"%.2n", {std::int64_t{3}}, std::nullopt},              // other precision
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatMessage(c.pattern, c.args, "."), c.expected);
    }
}

TEST(FormatThousands, GroupsByThreeWithTheGivenSeparator) {
    EXPECT_EQ(FormatThousands(0, "."), "0");
    EXPECT_EQ(FormatThousands(702993900, ","), "702,993,900");
    // This separator takes three bytes in UTF-8, so it has to be handled as a string and not as
    // one char.
    EXPECT_EQ(FormatThousands(1234567, "\u202f"), "1\u202f234\u202f567");
    EXPECT_EQ(FormatThousands(12345, ""), "12345");
    // The smallest value has no positive counterpart in 64 bits, so simply negating it before
    // grouping would overflow.
    EXPECT_EQ(FormatThousands(std::numeric_limits<std::int64_t>::min(), "."),
              "-9.223.372.036.854.775.808");
}

TEST(ThousandsSeparator, FollowsTheEnvironmentsLocale) {
    // Read from the environment at each call, so the setting below takes effect at once.
    const char* previous = std::getenv("LC_ALL");
    // Copied because the setenv below may invalidate the text that getenv pointed to.
    const std::string restore = previous ? previous : "";
    // LC_ALL overrides LANG and the other LC_ variables, so this alone settles the locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(ThousandsSeparator(), "");
    EXPECT_EQ(FormatMessage("%.0n Bytes frei", {std::int64_t{1456128}}), "1456128 Bytes frei");
    // Only whether the variable existed is asked here. One that was set but empty is set to empty
    // again, not removed.
    if (previous) {
        setenv("LC_ALL", restore.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
}  // namespace karvelin
