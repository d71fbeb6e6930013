#pragma once

#include <optional>
#include <string>

namespace karvelin {

class ProfileFile;

// The language shown while the user has chosen none: deutsch.
inline constexpr int kDefaultLanguage = 0;

// Every option the program keeps from one run to the next. The windows show these values and
// hand them back; none of them lives in a control. The keys, their defaults and how each is read
// are the table of SettingKeys().
struct Settings {
    // Every key's default, the tree folders empty.
    Settings();

    // [Window]
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> height;
    std::optional<int> width;
    std::optional<int> splitClient;
    std::optional<int> splitSrc;
    std::optional<int> splitDst;
    bool showSrcDst{};  // section titles over the source and target halves
    bool hints{};       // tooltips

    // [Options]
    bool batch{};  // write the rejoin batch file
    bool gridLines{};
    bool sendTo{};        // file-type association and Send To entries
    bool automatic{};     // split a file given on the command line at once
    bool kittSel{};       // join into kittFolder instead of the descriptor's folder
    bool splitSel{};      // split into splitFolder instead of the source folder
    std::string dstSize;  // default part size: a media name or a byte count
    bool deleteParts{};   // delete the parts after joining
    // 0 deutsch, 1 english; any other selects none; nothing until the user chooses.
    std::optional<int> language;
    bool checksum{};  // a split writes NAME.sha256 beside its parts
    int recovery{};   // the lost parts a split's recovery data rebuilds; 0 writes none

    // [Paths]
    std::string kittFolder;
    std::string splitFolder;
    std::string src;  // folder of the source tree
    std::string dst;  // folder of the target tree
    bool srcDst{};    // the target is the source folder

    bool operator==(const Settings&) const = default;
};

// Which keys a reading takes: every one at start-up, or only those the settings dialog holds.
enum class SettingsReading { StartUp, Options };

// The settings of `file`; a missing file or key gives the default, a value that is no number
// where one belongs gives the default too. `startFolder` is the default of both tree folders.
Settings ReadSettings(const ProfileFile& file, const std::string& startFolder);

// `current` with the keys of `reading` taken from `stored`.
Settings WithStoredSettings(Settings current, const Settings& stored, SettingsReading reading);

// Writes every key in one replacement of the file; a geometry or splitter value that is not
// known is left out, so the next reading keeps its default. A file written for the first time
// holds [Window], [Options] and [Paths] in the order the keys were once appended one by one.
// Throws FileError when the file cannot be written; the file is then as it was.
void WriteSettings(ProfileFile& file, const Settings& settings);

}  // namespace karvelin
