#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace karvelin {

// A byte count as people read it on a progress line: "512 B", "1,5 MiB" or "734 MiB" (one
// decimal below 100 of a unit), with the language's decimal separator.
std::string ByteSizeText(std::int64_t bytes, char decimalSeparator);

// The language's decimal separator, as its language file gives it.
char LanguageDecimalSeparator();

class ProgressMeter;

// One line for a run in progress, in the language's number format: "Teil 2 von 5 · 43 % ·
// 1,2 GiB von 2,8 GiB · 45,0 MiB/s · noch 0:35", led by `partText` unless that is empty; speed
// and time left once the meter has them.
std::string ProgressLineText(const ProgressMeter& meter, const std::string& partText);

// A time left as "0:07", "12:30" or "1:02:03".
std::string DurationText(std::chrono::seconds duration);

}  // namespace karvelin
