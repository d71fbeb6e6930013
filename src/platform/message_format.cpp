/*
 * Fills message patterns from typed arguments and groups the digits of whole numbers.
 * FormatMessage copies the plain text between placeholders and takes one argument for each
 * placeholder except %%, giving up at the first mismatch. Grouped numbers go through
 * FormatThousands, which works on the decimal digits as text.
 */
#include "platform/message_format.h"

#include <string_view>

namespace karvelin {

std::optional<std::string> FormatMessage(const std::string& pattern,
                                         const std::vector<MessageArg>& args) {
    // The locale is asked only for a pattern that groups digits.
    const bool groupsDigits = pattern.find("%.0n") != std::string::npos;
    return FormatMessage(pattern, args, groupsDigits ? ThousandsSeparator() : std::string());
}

std::optional<std::string> FormatMessage(const std::string& pattern,
                                         const std::vector<MessageArg>& args,
                                         const std::string& thousandsSeparator) {
    std::string out;
    std::size_t nextArg = 0;
    // Moves on to the next argument even when its kind is wrong; get_if then gives null and the
    // caller gives up, so the skipped argument does not matter.
    const auto nextNumber = [&]() -> const std::int64_t* {
        return nextArg < args.size() ? std::get_if<std::int64_t>(&args[nextArg++]) : nullptr;
    };
    for (std::size_t pos = 0; pos < pattern.size();) {
        const auto percent = pattern.find('%', pos);
        if (percent == std::string::npos) {
            out.append(pattern, pos);
            break;
        }
        out.append(pattern, pos, percent - pos);
        // A "%" at the very end leaves this empty, which matches no placeholder and so gives
        // nothing.
        const std::string_view rest = std::string_view(pattern).substr(percent + 1);
        if (rest.starts_with('%')) {
            out += '%';
            pos = percent + 2;
        } else if (rest.starts_with('s')) {
            const auto* text =
                nextArg < args.size() ? std::get_if<std::string>(&args[nextArg++]) : nullptr;
            if (!text) return std::nullopt;
            out += *text;
            pos = percent + 2;
        } else if (rest.starts_with('d')) {
            const auto* number = nextNumber();
            if (!number) return std::nullopt;
            out += std::to_string(*number);
            pos = percent + 2;
        } else if (rest.starts_with(".0n")) {
            const auto* number = nextNumber();
            if (!number) return std::nullopt;
            out += FormatThousands(*number, thousandsSeparator);
            pos = percent + 4;
        } else {
            return std::nullopt;
        }
    }
    // Arguments left over count as a mismatch too.
    if (nextArg != args.size()) return std::nullopt;
    return out;
}

std::string FormatThousands(std::int64_t value) {
    return FormatThousands(value, ThousandsSeparator());
}

std::string FormatThousands(std::int64_t value, const std::string& thousandsSeparator) {
    // Unsigned, so that the most negative value has a magnitude too.
    const bool negative = value < 0;
    // Unsigned subtraction wraps around to the magnitude: -5 gives 5, and the lowest value gives
    // 9223372036854775808, which int64_t cannot hold.
    const auto magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits still to come make whole groups of three.
        // 1456128 has seven digits, so it is split at i = 1 and i = 4; i > 0 keeps 456 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += thousandsSeparator;
        out += digits[i];
    }
    return out;
}

}  // namespace karvelin
