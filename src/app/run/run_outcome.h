#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/run_context.h"
#include "platform/prompts.h"

namespace karvelin {

// What a finished run leaves for the window to say and to do.
struct RunOutcome {
    ExitMeaning exit = ExitMeaning::Completed;
    MessageKind kind = MessageKind::Information;
    // The closing message; nothing is said when it is empty.
    std::string message;
    // Shown as a list under the message: one line for each part checked.
    std::optional<std::vector<std::string>> lines;
    // Said only once the window takes input again.
    bool saidWhenIdle = false;
    // The file written; the target view follows its folder.
    std::string writtenPath;
    // The selected file stands for nothing any more: the set it belonged to is joined.
    bool selectionUsedUp = false;
};

}  // namespace karvelin
