/*
 * Feeds ProgressMeter time points counted from a fixed start instead of a running clock, so speed,
 * time left and display rate are exact and no test waits. The meter takes the bytes done so far,
 * not increments. The text functions are checked separately, at values where rounding changes the
 * digits or the unit.
 */
#include "commands/progress_meter.h"

#include <gtest/gtest.h>

#include "commands/progress_text.h"

namespace karvelin {
namespace {

using namespace std::chrono_literals;
using Clock = ProgressMeter::Clock;

const Clock::time_point kStart{};

TEST(ProgressMeter, SpeedAndTimeLeftFollowTheLastSeconds) {
    ProgressMeter meter(100'000'000, kStart);
    EXPECT_FALSE(meter.bytesPerSecond());
    EXPECT_FALSE(meter.timeLeft());
    // Ten seconds at 5 MB/s, then the drive slows to 1 MB/s.
    for (int tenth = 1; tenth <= 100; ++tenth)
        meter.update(tenth * 500'000, kStart + tenth * 100ms);
    ASSERT_TRUE(meter.bytesPerSecond());
    EXPECT_DOUBLE_EQ(*meter.bytesPerSecond(), 5'000'000);
    EXPECT_EQ(meter.timeLeft(), 10s);
    // After 4 s of the slow phase the 5 MB/s no longer count, so the speed looks back no further
    // than that. 54,000,000 bytes are done, and the 46,000,000 left take 46 s.
    for (int tenth = 1; tenth <= 40; ++tenth) {
        meter.update(50'000'000 + tenth * 100'000, kStart + 10s + tenth * 100ms);
    }
    EXPECT_DOUBLE_EQ(*meter.bytesPerSecond(), 1'000'000);
    EXPECT_EQ(meter.timeLeft(), 46s);
    EXPECT_EQ(meter.percent(), 54);
}

TEST(ProgressMeter, DisplaysAtMostTenTimesASecondAndAlwaysTheEnd) {
    ProgressMeter meter(1000, kStart);
    int displays = 0;
    for (int ms = 1; ms <= 999; ++ms) displays += meter.update(ms, kStart + ms * 1ms);
    EXPECT_EQ(displays, 10);
    // Displays at 1, 101 and so on up to 901 ms make the ten; the end is shown although it follows
    // the last of them by only 98 ms.
    EXPECT_TRUE(meter.update(1000, kStart + 999ms + 1us));
    EXPECT_EQ(meter.percent(), 100);
}

TEST(ProgressMeter, PercentIsRoundedDownAndEmptyRunsAreDone) {
    ProgressMeter meter(3, kStart);
    meter.update(2, kStart);
    EXPECT_EQ(meter.percent(), 66);
    meter.update(5, kStart);  // a count past the total is held at it
    EXPECT_EQ(meter.doneBytes(), 3);
    EXPECT_EQ(ProgressMeter(0, kStart).percent(), 100);
}

TEST(ProgressText, ByteSizes) {
    const struct {
        std::int64_t bytes;
        char separator;
        const char* expected;
    } cases[] = {
        {0, ',', "0 B"},
        {1023, ',', "1023 B"},
        {1024, ',', "1,0 KiB"},
        {1536, '.', "1.5 KiB"},
        {99 * 1024 + 1000, ',', "100 KiB"},
        {1023 * 1024 + 400, ',', "1023 KiB"},
        {1023 * 1024 + 700, ',', "1,0 MiB"},
        {734'003'200, ',', "700 MiB"},
        {4'294'967'295, '.', "4.0 GiB"},
        {INT64_MAX, '.', "8.0 EiB"},
    };
    // The unit is chosen after rounding: 1023 KiB and 700 bytes are 1023.68 KiB, which would round
    // to 1024 and so become 1.0 MiB, while 400 bytes more than 1023 KiB stay below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ByteSizeText(c.bytes, c.separator), c.expected);
    }
}

TEST(ProgressText, Durations) {
    EXPECT_EQ(DurationText(0s), "0:00");
    EXPECT_EQ(DurationText(7s), "0:07");
    EXPECT_EQ(DurationText(750s), "12:30");
    EXPECT_EQ(DurationText(3723s), "1:02:03");
}

}  // namespace
}  // namespace karvelin
