#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karvelin {

// An integer read from the start of a text.
struct IntegerText {
    // The number; one beyond 64 bits is held at the nearest limit and marked `tooLarge`.
    std::int64_t value = 0;
    bool tooLarge = false;
    // The characters read, sign included; 0 when the text does not start with a number.
    std::size_t length = 0;
};

// Reads an optional sign ('+' or '-') and the digits of `base` that follow it at the very start
// of `text`; blanks, prefixes such as "0x" and whatever follows are the caller's to judge. The
// one number reader of the program, so every field and file reads digits alike.
IntegerText ReadInteger(std::string_view text, int base = 10);

// `text` without the blanks and tabs a typed or stored number may start with.
std::string_view AfterLeadingBlanks(std::string_view text);

}  // namespace karvelin
