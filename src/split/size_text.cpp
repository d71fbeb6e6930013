#include "split/size_text.h"

#include <cctype>
#include <string_view>

#include "split/split_plan.h"

namespace karvelin {

namespace {

constexpr std::string_view kUnitLetters = "KMGTPE";
constexpr int kMaxDigits = 18;  // every such number fits 64 bits before the unit applies

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool SameLetters(std::string_view text, std::string_view letters) {
    if (text.size() != letters.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != letters[i]) return false;
    }
    return true;
}

// The bytes a unit stands for ("K", "KiB": 1024; "KB": 1000); nothing for any other text.
std::optional<std::int64_t> UnitBytes(std::string_view unit) {
    if (unit.empty()) return std::nullopt;
    const std::size_t power =
        kUnitLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0]))));
    if (power == std::string_view::npos) return std::nullopt;
    const std::string_view rest = unit.substr(1);
    std::int64_t base = 0;
    if (rest.empty() || SameLetters(rest, "IB")) {
        base = 1024;
    } else if (SameLetters(rest, "B")) {
        base = 1000;
    } else {
        return std::nullopt;
    }
    std::int64_t bytes = 1;
    for (std::size_t i = 0; i <= power; ++i) bytes *= base;
    return bytes;
}

}  // namespace

std::optional<std::int64_t> ReadSizeText(const std::string& text) {
    if (const std::optional<std::int64_t> plain = ParseWholeNumber(text)) return plain;

    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    std::int64_t mantissa = 0;
    int digits = 0;
    std::int64_t divisor = 1;
    bool point = false;
    for (; !rest.empty(); rest.remove_prefix(1)) {
        const char c = rest.front();
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) break;
        if (++digits > kMaxDigits) return std::nullopt;
        mantissa = mantissa * 10 + (c - '0');
        if (point) divisor *= 10;
    }
    if (digits == 0) return std::nullopt;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::optional<std::int64_t> unit = UnitBytes(rest);
    if (!unit) return std::nullopt;
    // number * unit / divisor without 128 bits: whole * unit + fraction * unit / divisor, and
    // the latter as fraction * (unit / divisor) + fraction * (unit % divisor) / divisor.
    const std::int64_t whole = mantissa / divisor;
    const std::int64_t fraction = mantissa % divisor;
    std::int64_t bytes = 0;
    if (__builtin_mul_overflow(whole, *unit, &bytes)) return std::nullopt;
    std::int64_t fractionBytes = 0;
    if (__builtin_mul_overflow(fraction, *unit / divisor, &fractionBytes)) return std::nullopt;
    const std::int64_t unitRest = *unit % divisor;
    // Only a fraction of many digits on one of the largest units can overflow here: refused.
    std::int64_t restProduct = 0;
    if (__builtin_mul_overflow(fraction, unitRest, &restProduct)) return std::nullopt;
    if (__builtin_add_overflow(fractionBytes, restProduct / divisor, &fractionBytes)) {
        return std::nullopt;
    }
    if (__builtin_add_overflow(bytes, fractionBytes, &bytes)) return std::nullopt;
    return bytes;
}

}  // namespace karvelin
