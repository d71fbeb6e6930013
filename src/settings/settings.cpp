/*
 * Gives settings their defaults, reads them from the profile file, merges a later reading into the
 * current ones and writes them back. Each step walks the SettingKeys() table and visits the row's
 * value type, which carries a pointer to the field, so no key is named here.
 */
#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/profile_file.h"
#include "settings/setting_keys.h"

namespace karvelin {
namespace {

// Joins several lambdas into one visitor. std::visit then demands a case for each value type, so a
// type added to SettingValue without one fails to compile.
template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// Clang before 17 deduces no aggregate's arguments by itself.
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Nothing for a missing key or one that holds no whole number of the integer range.
std::optional<int> ReadInteger(const ProfileSnapshot& file, const SettingKey& key) {
    // Lies outside the int range, so one test below catches both a missing key and a number too
    // large or too small.
    constexpr long long kMissing = LLONG_MIN;
    const long long value = file.readInteger(key.section, key.name, kMissing);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

Settings::Settings() {
    for (const SettingKey& key : SettingKeys()) {
        std::visit(Overloaded{
                       [this](const OptionalInteger& value) { (this->*value.field).reset(); },
                       [this](const Integer& value) { this->*value.field = value.fallback; },
                       [this](const Boolean& value) { this->*value.field = value.fallback; },
                       [this](const Text& value) { this->*value.field = value.fallback; },
                       [this](const Folder& value) { (this->*value.field).clear(); },
                   },
                   key.value);
    }
}

Settings ReadSettings(const ProfileFile& stored, const std::string& startFolder) {
    const ProfileSnapshot file(stored);
    Settings settings;
    for (const SettingKey& key : SettingKeys()) {
        std::visit(
            Overloaded{
                [&](const OptionalInteger& value) {
                    settings.*value.field = ReadInteger(file, key);
                },
                [&](const Integer& value) {
                    // The fallback comes before the clamp. With a default of 0 and a range of 0 to
                    // 999, 1200 reads as 999, but 5000000000 exceeds int and reads as 0.
                    settings.*value.field = std::clamp(
                        ReadInteger(file, key).value_or(value.fallback), value.least, value.most);
                },
                [&](const Boolean& value) {
                    // The fallback becomes 1 or 0 so that it passes the same test as a stored
                    // number; a stored 2 is true.
                    settings.*value.field =
                        ReadInteger(file, key).value_or(value.fallback ? 1 : 0) != 0;
                },
                [&](const Text& value) {
                    settings.*value.field = file.readString(key.section, key.name, value.fallback);
                },
                [&](const Folder& value) {
                    // The constructor leaves folders empty, as the start folder is known only
                    // here.
                    settings.*value.field = file.readString(key.section, key.name, startFolder);
                },
            },
            key.value);
    }
    return settings;
}

Settings WithStoredSettings(Settings current, const Settings& stored, SettingsReading reading) {
    if (reading == SettingsReading::StartUp) return stored;
    // Every option comes from the file, a new one too; the window keeps what it holds of its own.
    Settings merged = stored;
    // Starts from `stored` and puts back only the StartUp rows. After a cancelled dialog, Src
    // therefore stays as `current` has it while Checksum comes from the file.
    for (const SettingKey& key : SettingKeys()) {
        if (key.read == SettingRead::Both) continue;
        // One generic case serves because each value type names its pointer `field`.
        std::visit([&](const auto& value) { merged.*value.field = current.*value.field; },
                   key.value);
    }
    return merged;
}

void WriteSettings(ProfileFile& file, const Settings& settings) {
    std::vector<ProfileValue> values;
    const auto add = [&](const SettingKey& key, std::string text) {
        values.push_back({key.section, key.name, std::move(text)});
    };
    for (const SettingKey& key : SettingKeys()) {
        std::visit(
            Overloaded{
                [&](const OptionalInteger& value) {
                    // Tests whether a number is present, not whether it is nonzero: a window at
                    // Left 0 is written.
                    if (const auto number = settings.*value.field) {
                        add(key, std::to_string(*number));
                    }
                },
                [&](const Integer& value) { add(key, std::to_string(settings.*value.field)); },
                [&](const Boolean& value) { add(key, settings.*value.field ? "1" : "0"); },
                [&](const Text& value) { add(key, settings.*value.field); },
                [&](const Folder& value) { add(key, settings.*value.field); },
            },
            key.value);
    }
    // Called once, after the loop, so that all values go into the same replacement of the file.
    file.write(values);
}

}  // namespace karvelin
