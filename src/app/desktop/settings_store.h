#pragma once

#include <string>

#include "settings/settings.h"

namespace karvelin {

class Prompts;

// The settings file of the running program: reads a Settings value from it and writes one back,
// reporting a failed write.
class SettingsStore {
public:
    // `startFolder` is what both folder trees show when the file names none.
    SettingsStore(Prompts& prompts, std::string settingsFile, std::string startFolder);

    const std::string& file() const { return settingsFile_; }

    Settings load() const;

    // Writes every key at once. A failure is shown in the error box, the file stays as it was,
    // and the result is false.
    bool save(const Settings& settings);

private:
    Prompts& prompts_;
    std::string settingsFile_;
    std::string startFolder_;
};

}  // namespace karvelin
