#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "split/set_names.h"

namespace karvelin {

// `basePath` with its extension replaced by "." and PartNumberText(n).
std::string PartFileName(const std::string& basePath, int n);

// A whole number: decimal digits, optionally after blanks and a sign, nothing after them.
std::optional<std::int64_t> ParseWholeNumber(const std::string& text);

// A part size text as the size fields read it: a preset name or a size with a unit (ReadSizeText)
// stands for its byte count. `text` is what the field shows afterwards, `bytes` the part size
// when that is a whole number above 0.
struct PartSizeEntry {
    std::string text;
    std::optional<std::int64_t> bytes;
};
PartSizeEntry ReadPartSize(const std::string& text);

// The part size a part count text stands for, as PartSizeForCount; nothing when the count is no
// whole number of at least 1.
std::optional<std::int64_t> PartSizeForCountText(std::int64_t sourceSize,
                                                 const std::string& countText);

// The count shown for a part size: the ceiling of S / V (0 for an empty source). V > 0.
std::int64_t PartCountForSize(std::int64_t sourceSize, std::int64_t partSize);

// The part size derived from a count: (S div C) + 1, also when C divides S. C > 0.
std::int64_t PartSizeForCount(std::int64_t sourceSize, std::int64_t count);

// The number of parts a run writes: the ceiling of S / P, and at least 1.
std::int64_t RunPartCount(std::int64_t sourceSize, std::int64_t partSize);

struct SplitPlan {
    std::int64_t partSize;
    int partCount;
};
enum class PlanRefusal {
    MissingSize,   // "Größe oder Anzahl der Zieldateien muss angegeben werden."
    TooManyParts,  // "Sie können die Datei in maximal 999 splitten."
};

// Reads the part size text and checks the plan before anything is written.
std::variant<SplitPlan, PlanRefusal> CheckSplitPlan(std::int64_t sourceSize,
                                                    const std::string& partSizeText);

// The same for a part size already read; nothing stands for a field that held no number.
std::variant<SplitPlan, PlanRefusal> CheckSplitPlan(std::int64_t sourceSize,
                                                    std::optional<std::int64_t> partSize);

// The warning for a refused plan, through the message lookup.
std::string PlanRefusalMessage(PlanRefusal refusal);

}  // namespace karvelin
