#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace karvelin {

using MessageArg = std::variant<std::string, std::int64_t>;

// Fills %s (text), %d (whole number), %.0n (whole number with the locale's thousands
// separators) and %% left to right. Nothing when the placeholders do not fit the arguments in
// number or kind, or the pattern holds any other "%" sequence, so a caller can fall back to
// another text instead of showing garbage.
std::optional<std::string> FormatMessage(const std::string& pattern,
                                         const std::vector<MessageArg>& args);
// The same with the thousands separator given, independent of the locale.
std::optional<std::string> FormatMessage(const std::string& pattern,
                                         const std::vector<MessageArg>& args,
                                         const std::string& thousandsSeparator);

// The user's thousands separator (from the locale's LC_NUMERIC; "." under de_DE).
std::string ThousandsSeparator();

// A whole number with thousands separators: 1456128 gives "1.456.128" under de_DE.
std::string FormatThousands(std::int64_t value);
std::string FormatThousands(std::int64_t value, const std::string& thousandsSeparator);

}  // namespace karvelin
