/*
 * Holds the table that ties each settings key to its field, type, default and the readings that
 * take it. Defaults, reading, merging and writing all walk it through SettingKeys(), so a new
 * option needs its row here and no code of its own for them.
 */
#include "settings/setting_keys.h"

namespace karvelin {

namespace {

// These names stand in users' files: after a change, values stored under the old one would no
// longer be found.
constexpr const char* kWindow = "Window";
constexpr const char* kOptions = "Options";
constexpr const char* kPaths = "Paths";

using enum SettingRead;

// Row order is the order of writing. The type in the third column picks the visitor's case, and
// StartUp rows keep their current value when only the options are read again.
constexpr SettingKey kSettingKeys[] = {
    // Missing geometry leaves the window as it is; a missing splitter position halves the
    // splitter.
    {kWindow, "Left", OptionalInteger{&Settings::left}, StartUp},
    {kWindow, "Top", OptionalInteger{&Settings::top}, StartUp},
    {kWindow, "Height", OptionalInteger{&Settings::height}, StartUp},
    {kWindow, "Width", OptionalInteger{&Settings::width}, StartUp},
    {kWindow, "SplitClient", OptionalInteger{&Settings::splitClient}, StartUp},
    {kWindow, "SplitSrc", OptionalInteger{&Settings::splitSrc}, StartUp},
    {kWindow, "SplitDst", OptionalInteger{&Settings::splitDst}, StartUp},
    {kWindow, "ShowSrcDst", Boolean{&Settings::showSrcDst, true}, Both},
    {kWindow, "Hints", Boolean{&Settings::hints, true}, Both},
    {kOptions, "Batch", Boolean{&Settings::batch, true}, Both},
    {kOptions, "GridLines", Boolean{&Settings::gridLines, false}, Both},
    {kOptions, "SendTo", Boolean{&Settings::sendTo, false}, Both},
    {kOptions, "Automatic", Boolean{&Settings::automatic, false}, Both},
    {kOptions, "KittSel", Boolean{&Settings::kittSel, false}, Both},
    {kPaths, "KittFolder", Text{&Settings::kittFolder, ""}, Both},
    {kOptions, "SplitSel", Boolean{&Settings::splitSel, false}, Both},
    {kPaths, "SplitFolder", Text{&Settings::splitFolder, ""}, Both},
    {kOptions, "DstSize", Text{&Settings::dstSize, "3.5\" HD"}, Both},
    {kOptions, "Delete", Boolean{&Settings::deleteParts, false}, StartUp},
    {kPaths, "Src", Folder{&Settings::src}, StartUp},
    {kPaths, "Dst", Folder{&Settings::dst}, StartUp},
    {kPaths, "SrcDst", Boolean{&Settings::srcDst, true}, StartUp},
    // Nothing until the user chooses, so the command line keeps following the locale.
    {kOptions, "Language", OptionalInteger{&Settings::language}, Both},
    {kOptions, "Checksum", Boolean{&Settings::checksum, true}, Both},
    {kOptions, "Recovery", Integer{&Settings::recovery, 0, 0, 999}, Both},
};

}  // namespace

// The table is a compile-time constant, so the span stays valid throughout the run, even for a
// Settings built during static initialization.
std::span<const SettingKey> SettingKeys() { return kSettingKeys; }

}  // namespace karvelin
