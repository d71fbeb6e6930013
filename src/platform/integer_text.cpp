/*
 * Reads a signed number from the start of a text by parsing an unsigned magnitude and applying the
 * sign afterwards, clamping what does not fit in 64 bits.
 */
#include "platform/integer_text.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace karvelin {

IntegerText ReadInteger(std::string_view text, int base) {
    const bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
    const bool negative = hasSign && text.front() == '-';
    const char* const digits = text.data() + (hasSign ? 1 : 0);
    const char* const end = text.data() + text.size();

    // The magnitude unsigned, so a second sign is refused and the most negative value fits.
    std::uint64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(digits, end, magnitude, base);
    // No digit was read, as for "", "-" or "--5": length stays 0, even if a sign was there.
    if (stop == digits) return {};

    IntegerText result;
    result.length = static_cast<std::size_t>(stop - text.data());
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // On overflow from_chars leaves magnitude at 0 but moves stop past the digits, so the error
    // must be tested too. A negative number may reach one further, 9223372036854775808.
    if (error == std::errc::result_out_of_range || magnitude > kMax + (negative ? 1 : 0)) {
        result.tooLarge = true;
        result.value = negative ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max();
    } else {
        // Negating while unsigned avoids signed overflow at the most negative value.
        result.value = negative ? static_cast<std::int64_t>(0 - magnitude)
                                : static_cast<std::int64_t>(magnitude);
    }
    return result;
}

std::string_view AfterLeadingBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace karvelin
