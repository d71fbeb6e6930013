/*
 * Turns typed sizes and counts into a plan of part size and part count, or into a reason to refuse
 * it. Text becomes a number first, with presets and units allowed only in ReadPartSize(); the
 * arithmetic then works on plain byte counts. CheckSplitPlan() vets the part size before anything
 * divides by it.
 */
#include "split/split_plan.h"

#include "lang/message_text.h"
#include "platform/gcc_false_warnings.h"
#include "platform/integer_text.h"
#include "platform/paths.h"
#include "split/media_presets.h"
#include "split/size_text.h"

namespace karvelin {

std::string PartFileName(const std::string& basePath, int n) {
    KARVELIN_GCC_BUG_105329_BEGIN
    return ReplaceExtension(basePath, "." + PartNumberText(n));
    KARVELIN_GCC_BUG_105329_END
}

std::optional<std::int64_t> ParseWholeNumber(const std::string& text) {
    const std::string_view digits = AfterLeadingBlanks(text);
    const IntegerText read = ReadInteger(digits);
    // Text left over after the digits makes the lengths differ, so "12K" is refused here and left
    // to ReadSizeText().
    if (read.length == 0 || read.length != digits.size() || read.tooLarge) return std::nullopt;
    return read.value;
}

PartSizeEntry ReadPartSize(const std::string& text) {
    PartSizeEntry entry{text, std::nullopt};
    std::optional<std::int64_t> bytes = PresetBytes(text);
    if (!bytes) bytes = ReadSizeText(text);
    // A preset or a size with a unit shows as its bytes; a plain number stays as it was typed.
    if (bytes && !ParseWholeNumber(text)) entry.text = std::to_string(*bytes);
    if (bytes && *bytes > 0) entry.bytes = bytes;
    return entry;
}

std::optional<std::int64_t> PartSizeForCountText(std::int64_t sourceSize,
                                                 const std::string& countText) {
    const std::optional<std::int64_t> count = ParseWholeNumber(countText);
    if (!count || *count < 1) return std::nullopt;
    return PartSizeForCount(sourceSize, *count);
}

std::int64_t PartCountForSize(std::int64_t sourceSize, std::int64_t partSize) {
    // Testing the remainder avoids the overflow that adding partSize - 1 first could cause. 10
    // bytes in parts of 4 give 2 + 1 = 3.
    return sourceSize / partSize + (sourceSize % partSize != 0 ? 1 : 0);
}

std::int64_t PartSizeForCount(std::int64_t sourceSize, std::int64_t count) {
    // 100 bytes in 4 parts give 26, so the last part holds 22. A tiny source can end in fewer
    // parts than asked: 4 bytes for 4 parts give size 2, hence 2 parts.
    return sourceSize / count + 1;
}

std::int64_t RunPartCount(std::int64_t sourceSize, std::int64_t partSize) {
    std::int64_t count = PartCountForSize(sourceSize, partSize);
    return count < 1 ? 1 : count;
}

std::variant<SplitPlan, PlanRefusal> CheckSplitPlan(std::int64_t sourceSize,
                                                    const std::string& partSizeText) {
    return CheckSplitPlan(sourceSize, ParseWholeNumber(partSizeText));
}

std::variant<SplitPlan, PlanRefusal> CheckSplitPlan(std::int64_t sourceSize,
                                                    std::optional<std::int64_t> partSize) {
    if (!partSize || *partSize <= 0) return PlanRefusal::MissingSize;
    std::int64_t count = RunPartCount(sourceSize, *partSize);
    // Compared while still 64 bits wide, so the cast to int below cannot truncate a huge count.
    if (count > kMaxParts) return PlanRefusal::TooManyParts;
    return SplitPlan{*partSize, static_cast<int>(count)};
}

std::string PlanRefusalMessage(PlanRefusal refusal) {
    switch (refusal) {
        case PlanRefusal::MissingSize:
            return Message("Größe oder Anzahl der Zieldateien muss angegeben werden.");
        case PlanRefusal::TooManyParts:
            return Message("Sie können die Datei in maximal 999 splitten.");
    }
    return {};
}

}  // namespace karvelin
