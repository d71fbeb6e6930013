#include "app/main_window/source_selection.h"

#include <QFileInfo>
#include <exception>

#include "app/core_path.h"
#include "join/part_set.h"
#include "platform/paths.h"
#include "split/split_descriptor.h"

namespace karvelin {

SourceSelection SelectSource(const QString& path) {
    SourceSelection selection;
    const QFileInfo file(path);
    // A file deleted behind the list's back counts as no selection.
    if (path.isEmpty() || !file.isFile()) return selection;

    selection.source = SelectedSource{path, file.size()};
    if (!IsJoinCandidateIn(ToCorePath(file.absolutePath()), ToCorePath(file.fileName()))) {
        selection.mode = SourceMode::Split;
        selection.canSplit = true;
        return selection;
    }

    selection.mode = SourceMode::Join;
    selection.canVerify = true;
    selection.canDeleteParts = true;
    try {
        const std::string corePath = ToCorePath(path);
        selection.joinFacts = ReadJoinFacts(FolderOf(corePath), FileNameOf(corePath));
    } catch (const std::exception& error) {
        // A descriptor that does not convert gives no join facts, so there is nothing to join.
        selection.notice = SourceNotice{MessageKind::Error, error.what()};
        return selection;
    }
    selection.canJoin = true;
    if (!selection.joinFacts->descriptorPath) {
        selection.extensionTyped = true;
        selection.notice = SourceNotice{MessageKind::Information, UnreadableDescriptorMessage()};
    }
    return selection;
}

}  // namespace karvelin
