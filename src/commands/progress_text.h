#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace karvelin {

// A byte count as people read it on a progress line: "512 B", "1,5 MiB" or "734 MiB" (one
// decimal below 100 of a unit), with the language's decimal separator.
std::string ByteSizeText(std::int64_t bytes, char decimalSeparator);

// A time left as "0:07", "12:30" or "1:02:03".
std::string DurationText(std::chrono::seconds duration);

}  // namespace karvelin
