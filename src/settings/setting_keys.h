#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "settings/settings.h"

namespace karvelin {

// Which reading takes a key: every one at start-up; after a cancelled settings dialog only the
// options, so the window keeps its place, its folders and its target choice.
enum class SettingRead { StartUp, Both };

// The value of a key and how it reads when the file lacks it or holds no number where one
// belongs. Integers are whole numbers of the int range, written in decimal and read in decimal
// or after "0x" in hexadecimal; Booleans are written 1 and 0 and read as any number but 0.
struct OptionalInteger {
    std::optional<int> Settings::*field;  // nothing when missing; never written then
};
struct Integer {
    int Settings::*field;
    int fallback;
    int least;  // a number outside least..most reads as the nearer one
    int most;
};
struct Boolean {
    bool Settings::*field;
    bool fallback;
};
struct Text {
    std::string Settings::*field;
    const char* fallback;
};
struct Folder {
    std::string Settings::*field;  // the folder the program starts in when missing
};
using SettingValue = std::variant<OptionalInteger, Integer, Boolean, Text, Folder>;

struct SettingKey {
    const char* section;
    const char* name;
    SettingValue value;
    SettingRead read;
};

// Every key of the settings file, in the order of the one write per save: a file written for
// the first time holds its sections in the order the keys were once appended one by one.
std::span<const SettingKey> SettingKeys();

}  // namespace karvelin
