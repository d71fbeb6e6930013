/*
 * Builds the texts of a progress line from a ProgressMeter's figures. ProgressLineText() looks up
 * the decimal separator once, collects the pieces that are available and joins them;
 * ByteSizeText() and DurationText() format the numbers in them. Speed and time left are dropped
 * while the meter returns none.
 */
#include "commands/progress_text.h"

#include <array>
#include <cstdio>
#include <vector>

#include "commands/progress_meter.h"
#include "lang/message_text.h"

namespace karvelin {

std::string ByteSizeText(std::int64_t bytes, char decimalSeparator) {
    // The largest 64-bit count is just under 8 EiB, so no further unit is needed.
    static constexpr std::array<const char*, 7> kUnits = {"B",   "KiB", "MiB", "GiB",
                                                          "TiB", "PiB", "EiB"};
    if (bytes < 1024) return std::to_string(bytes < 0 ? 0 : bytes) + " B";
    // The next unit as soon as this one would round to 1024 of it: 1023.6 KiB is "1,0 MiB".
    std::size_t unit = 0;
    long double value = static_cast<long double>(bytes);
    while (value >= 1023.5L && unit + 1 < kUnits.size()) {
        value /= 1024;
        ++unit;
    }
    char digits[32];
    // From 99.95 on, one decimal would round to 100.0, so whole numbers take over there.
    if (value < 99.95L) {
        // Rounds to whole tenths and prints them as two integers, which puts the given separator
        // in whatever the C locale is. 1572864 bytes become 1.5 MiB, then 15 tenths, then "1,5".
        const long long tenths = static_cast<long long>(value * 10 + 0.5L);
        std::snprintf(digits, sizeof digits, "%lld%c%lld", tenths / 10, decimalSeparator,
                      tenths % 10);
    } else {
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value + 0.5L));
    }
    return std::string(digits) + ' ' + kUnits[unit];
}

std::string DurationText(std::chrono::seconds duration) {
    const long long total = duration.count() < 0 ? 0 : duration.count();
    const long long hours = total / 3600;
    // 3723 seconds are 62 minutes, so 1 hour and 62 % 60 = 2 minutes: "1:02:03".
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    char text[32];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, seconds);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, seconds);
    }
    return text;
}

char LanguageDecimalSeparator() {
    const std::string separator = MessageText(",");
    // A translation that is not exactly one byte long falls back to the comma.
    return separator.size() == 1 ? separator[0] : ',';
}

std::string ProgressLineText(const ProgressMeter& meter, const std::string& partText) {
    const char decimal = LanguageDecimalSeparator();
    std::vector<std::string> pieces;
    if (!partText.empty()) pieces.push_back(partText);
    pieces.push_back(std::to_string(meter.percent()) + " %");
    pieces.push_back(Message("%s von %s", {ByteSizeText(meter.doneBytes(), decimal),
                                           ByteSizeText(meter.totalBytes(), decimal)}));
    if (const std::optional<double> speed = meter.bytesPerSecond()) {
        pieces.push_back(ByteSizeText(static_cast<std::int64_t>(*speed), decimal) + "/s");
    }
    if (const std::optional<std::chrono::seconds> left = meter.timeLeft()) {
        pieces.push_back(Message("noch %s", {DurationText(*left)}));
    }
    std::string line;
    for (const std::string& piece : pieces) line += (line.empty() ? "" : " · ") + piece;
    return line;
}

}  // namespace karvelin
