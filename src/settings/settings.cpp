#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/profile_file.h"

namespace karvelin {
namespace {

const std::string kWindow = "Window";
const std::string kOptions = "Options";
const std::string kPaths = "Paths";

// Nothing for a missing key or one that holds no whole number of the integer range.
std::optional<int> ReadInteger(const ProfileSnapshot& file, const std::string& section,
                               const std::string& key) {
    constexpr long long kMissing = LLONG_MIN;
    const long long value = file.readInteger(section, key, kMissing);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

bool ReadBoolean(const ProfileSnapshot& file, const std::string& section, const std::string& key,
                 bool fallback) {
    return ReadInteger(file, section, key).value_or(fallback ? 1 : 0) != 0;
}

class SettingsWriter {
public:
    void integer(const std::string& section, const std::string& key, int value) {
        values_.push_back({section, key, std::to_string(value)});
    }
    void integer(const std::string& section, const std::string& key, std::optional<int> value) {
        if (value) integer(section, key, *value);
    }
    void boolean(const std::string& section, const std::string& key, bool value) {
        integer(section, key, value ? 1 : 0);
    }
    void string(const std::string& section, const std::string& key, const std::string& value) {
        values_.push_back({section, key, value});
    }
    const std::vector<ProfileValue>& values() const { return values_; }

private:
    std::vector<ProfileValue> values_;
};

}  // namespace

Settings ReadSettings(const ProfileFile& stored, const std::string& startFolder) {
    const ProfileSnapshot file(stored);
    Settings settings;
    settings.left = ReadInteger(file, kWindow, "Left");
    settings.top = ReadInteger(file, kWindow, "Top");
    settings.height = ReadInteger(file, kWindow, "Height");
    settings.width = ReadInteger(file, kWindow, "Width");
    settings.splitClient = ReadInteger(file, kWindow, "SplitClient");
    settings.splitSrc = ReadInteger(file, kWindow, "SplitSrc");
    settings.splitDst = ReadInteger(file, kWindow, "SplitDst");
    settings.showSrcDst = ReadBoolean(file, kWindow, "ShowSrcDst", settings.showSrcDst);
    settings.hints = ReadBoolean(file, kWindow, "Hints", settings.hints);

    settings.batch = ReadBoolean(file, kOptions, "Batch", settings.batch);
    settings.gridLines = ReadBoolean(file, kOptions, "GridLines", settings.gridLines);
    settings.sendTo = ReadBoolean(file, kOptions, "SendTo", settings.sendTo);
    settings.automatic = ReadBoolean(file, kOptions, "Automatic", settings.automatic);
    settings.kittSel = ReadBoolean(file, kOptions, "KittSel", settings.kittSel);
    settings.splitSel = ReadBoolean(file, kOptions, "SplitSel", settings.splitSel);
    settings.dstSize = file.readString(kOptions, "DstSize", settings.dstSize);
    settings.deleteParts = ReadBoolean(file, kOptions, "Delete", settings.deleteParts);
    settings.language = ReadInteger(file, kOptions, "Language");
    settings.checksum = ReadBoolean(file, kOptions, "Checksum", settings.checksum);
    settings.recovery =
        std::clamp(ReadInteger(file, kOptions, "Recovery").value_or(settings.recovery), 0, 999);

    settings.kittFolder = file.readString(kPaths, "KittFolder", settings.kittFolder);
    settings.splitFolder = file.readString(kPaths, "SplitFolder", settings.splitFolder);
    settings.src = file.readString(kPaths, "Src", startFolder);
    settings.dst = file.readString(kPaths, "Dst", startFolder);
    settings.srcDst = ReadBoolean(file, kPaths, "SrcDst", settings.srcDst);
    return settings;
}

Settings WithStoredSettings(Settings current, const Settings& stored, SettingsReading reading) {
    if (reading == SettingsReading::StartUp) return stored;
    // Every option comes from the file, a new one too; the window keeps what it holds of its own.
    Settings merged = stored;
    merged.left = current.left;
    merged.top = current.top;
    merged.height = current.height;
    merged.width = current.width;
    merged.splitClient = current.splitClient;
    merged.splitSrc = current.splitSrc;
    merged.splitDst = current.splitDst;
    merged.deleteParts = current.deleteParts;
    merged.src = std::move(current.src);
    merged.dst = std::move(current.dst);
    merged.srcDst = current.srcDst;
    return merged;
}

void WriteSettings(ProfileFile& file, const Settings& settings) {
    SettingsWriter out;
    out.integer(kWindow, "Left", settings.left);
    out.integer(kWindow, "Top", settings.top);
    out.integer(kWindow, "Height", settings.height);
    out.integer(kWindow, "Width", settings.width);
    out.integer(kWindow, "SplitClient", settings.splitClient);
    out.integer(kWindow, "SplitSrc", settings.splitSrc);
    out.integer(kWindow, "SplitDst", settings.splitDst);
    out.boolean(kWindow, "ShowSrcDst", settings.showSrcDst);
    out.boolean(kWindow, "Hints", settings.hints);
    out.boolean(kOptions, "Batch", settings.batch);
    out.boolean(kOptions, "GridLines", settings.gridLines);
    out.boolean(kOptions, "SendTo", settings.sendTo);
    out.boolean(kOptions, "Automatic", settings.automatic);
    out.boolean(kOptions, "KittSel", settings.kittSel);
    out.string(kPaths, "KittFolder", settings.kittFolder);
    out.boolean(kOptions, "SplitSel", settings.splitSel);
    out.string(kPaths, "SplitFolder", settings.splitFolder);
    out.string(kOptions, "DstSize", settings.dstSize);
    out.boolean(kOptions, "Delete", settings.deleteParts);
    out.string(kPaths, "Src", settings.src);
    out.string(kPaths, "Dst", settings.dst);
    out.boolean(kPaths, "SrcDst", settings.srcDst);
    out.integer(kOptions, "Language", settings.language);
    out.boolean(kOptions, "Checksum", settings.checksum);
    out.integer(kOptions, "Recovery", settings.recovery);
    file.write(out.values());
}

}  // namespace karvelin
