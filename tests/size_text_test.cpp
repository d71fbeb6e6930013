/*
 * Pins how a typed size becomes a byte count, with one table of texts and their exact results and
 * one of texts that must give no value.
 */
#include "split/size_text.h"

#include <gtest/gtest.h>

namespace karvelin {
namespace {

// KB and MB count by 1000, K and KiB by 1024: 1.44MB is 1440000, 1.5K is 1536.
TEST(SizeText, ReadsUnitsAsGnuSplitDoes) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"1000", 1000},
        {" +7", 7},
        {"-5", -5},  // a whole number as before; the plan refuses it
        {"1K", 1024},
        {"1k", 1024},
        {"1KiB", 1024},
        {"1KB", 1000},
        {"1kb", 1000},
        {"1M", 1048576},
        {"700M", 734003200},
        {"700MB", 700000000},
        {"1G", 1073741824},
        {"1GiB", 1073741824},
        {"4GB", 4000000000},
        {"2T", 2199023255552},
        {"1P", 1125899906842624},
        {"7E", 8070450532247928832},
        {"1.44MB", 1440000},
        {"1.5K", 1536},
        {"1.7G", 1825361100},  // 1825361100.8: the fraction of a byte is dropped
        {".5K", 512},
        {"2.MB", 2000000},
        {"700 MB", 700000000},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(ReadSizeText(text), bytes) << text;
}

// 8E would be 2^63, one more than std::int64_t holds, so it is refused and not wrapped. A minus
// sign passes with a plain number but not with a unit.
TEST(SizeText, RefusesWhatIsNoSize) {
    for (const char* text :
         {"", "abc", "1.44XB", "1.44", "1e6", "1,44MB", "1KK", "1 K B", "K", "1B", "1Ki", "1KiBB",
          "1.2.3K", "-5K", "1K ", "8E", "99999999999999999999", "1234567890123456789K",
          "9223372036854775808"}) {
        EXPECT_EQ(ReadSizeText(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace karvelin
