#pragma once

#include <QString>
#include <optional>
#include <string>

#include "app/main_window/selected_source.h"
#include "join/join_facts.h"
#include "platform/prompts.h"

namespace karvelin {

// What selecting a file makes of the window: split mode for an ordinary file, join mode for a
// member of a part set, nothing for a path that is no file (empty, a folder, deleted meanwhile).
enum class SourceMode { None, Split, Join };

// A message the user is to see about the selection, once the controls show it.
struct SourceNotice {
    MessageKind kind = MessageKind::Information;
    std::string text;

    bool operator==(const SourceNotice&) const = default;
};

struct SourceSelection {
    SourceMode mode = SourceMode::None;
    // The source a split reads; every mode but None has it.
    std::optional<SelectedSource> source;
    // The facts a join runs on; nothing in join mode when the set could not be read.
    std::optional<JoinFacts> joinFacts;
    std::optional<SourceNotice> notice;

    // Split with its plan fields and switches (size, count, recalculation, batch file,
    // checksum file, recovery amount).
    bool canSplit = false;
    bool canJoin = false;
    // Verify needs no descriptor: it goes by the checksum file.
    bool canVerify = false;
    bool canDeleteParts = false;
    // A set without a usable descriptor has no recorded extension: the user types it.
    bool extensionTyped = false;
};

// Reads what the file at `path` (a full path, or empty for no selection) is, asking nothing.
SourceSelection SelectSource(const QString& path);

}  // namespace karvelin
