/*
 * Checks ReadInteger against a table of texts, bases and expected results. Each text must yield
 * the value, the overflow flag and the number of characters consumed, with the rest of the text
 * ignored.
 */
#include "platform/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace karvelin {
namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

struct Case {
    std::string text;
    int base;
    std::int64_t value;
    bool tooLarge;
    std::size_t length;
};

TEST(ReadInteger, ReadsASignAndTheDigitsAtTheStartOnly) {
    // Past the range the value stays at the nearest limit and the digits still count towards the
    // length: 23 nines and an x give kMax, tooLarge and 23. A sign with no digit directly after it
    // consumes nothing, so +-5 has length 0.
    const std::vector<Case> cases = {
        {"42", 10, 42, false, 2},
        {"+42", 10, 42, false, 3},
        {"-5 rest", 10, -5, false, 2},
        {"007", 10, 7, false, 3},
        {"12abc", 10, 12, false, 2},
        {"9223372036854775807", 10, kMax, false, 19},
        {"-9223372036854775808", 10, kMin, false, 20},
        {"9223372036854775808", 10, kMax, true, 19},
        {"-9223372036854775809", 10, kMin, true, 20},
        {"99999999999999999999999x", 10, kMax, true, 23},
        {"1f", 16, 31, false, 2},
        {"FFFFFFFF", 16, 4294967295LL, false, 8},
        {"", 10, 0, false, 0},
        {" 42", 10, 0, false, 0},
        {"-", 10, 0, false, 0},
        {"--5", 10, 0, false, 0},
        {"+-5", 10, 0, false, 0},
        {"abc", 10, 0, false, 0},
        {"g", 16, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        const IntegerText read = ReadInteger(c.text, c.base);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.tooLarge, c.tooLarge);
        EXPECT_EQ(read.length, c.length);
    }
}

}  // namespace
}  // namespace karvelin
