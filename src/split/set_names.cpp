/*
 * Converts between part numbers and their zero-padded text, with one digit width shared by both
 * directions.
 */
#include "split/set_names.h"

namespace karvelin {

std::string PartNumberText(int n) {
    std::string digits = std::to_string(n);
    // 7 becomes "007"; for 1000 the test also keeps the unsigned subtraction from wrapping.
    if (digits.size() < kPartNumberDigits) digits.insert(0, kPartNumberDigits - digits.size(), '0');
    return digits;
}

std::optional<int> PartExtensionNumber(std::string_view extension, int lowest) {
    if (extension.size() != 1 + kPartNumberDigits || extension[0] != '.') return std::nullopt;
    int value = 0;
    for (const char c : extension.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < lowest) return std::nullopt;
    return value;
}

}  // namespace karvelin
