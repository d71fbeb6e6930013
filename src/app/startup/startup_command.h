#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace karvelin {

struct Settings;

// What a start does with its command line, decided before anything is shown or run.
struct StartupCommand {
    enum class Kind {
        Wait,           // no file: the program waits for the user
        SelectToSplit,  // the file is selected and the part-size box is ready for typing
        SelectToJoin,   // a part file is selected in join mode, ready to join by hand
        Split,          // the file is split at once, then the program ends
        Join,           // the set is joined at once, then the program ends
        Refuse,         // the file is selected and `message` says why nothing runs
    };
    Kind kind = Kind::Wait;
    std::string file;  // the file to select; empty for Wait
    // Split and Join: the folder to write to, made when missing; nothing for the file's own.
    std::optional<std::string> target;
    std::string partSize;  // Split: the default part size, a media name or a byte count
    MessageKind messageKind = MessageKind::Information;
    std::string message;  // Refuse

    bool operator==(const StartupCommand&) const = default;
};

// `file` is the first argument when it names an existing file (a folder does not count), else
// nothing; further arguments never count. A descriptor is joined whatever the settings say, into
// the join folder only while the association is on; any other file is split at once when
// automatic splitting is on, a part file never.
StartupCommand DecideStartup(const std::optional<std::string>& file, const Settings& settings);

}  // namespace karvelin
