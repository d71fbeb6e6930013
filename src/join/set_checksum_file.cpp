/*
 * Finds the checksum file that belongs to a part set and words the message for when several could.
 * Candidates come from the set's companion spellings, and each one reached is read completely and
 * judged by its content. The result carries the list and identity along, so the caller need not
 * open the file again.
 */
#include "join/set_checksum_file.h"

#include "lang/message_text.h"
#include "split/regular_file.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

SetChecksumFile ReadCandidate(const std::string& path) {
    // A pipe or device in its place would otherwise meet the user as "Invalid argument".
    RegularFileSize(path);
    // List and identity come from the same open file, so they describe one file even if the path
    // is replaced meanwhile.
    const File file = File::OpenForReading(path);
    return {path, ReadChecksumFile(file), file.identity()};
}

}  // namespace

ChecksumFileLookup FindSetChecksumFile(const PartSetMembers& members) {
    ChecksumFileLookup lookup;
    const std::string exact = members.folder() + members.baseName() + kChecksumExtension;
    std::vector<SetChecksumFile> sets;
    for (const std::string& path : members.companionSpellings(kChecksumExtension)) {
        SetChecksumFile candidate = ReadCandidate(path);
        const bool isTheSets = IsSetsChecksumList(candidate.list, members.baseName());
        // The exact spelling comes first in the list, so this returns before another spelling is
        // read, and an unreadable one cannot fail the lookup.
        if (path == exact) {
            if (isTheSets) {
                lookup.file = std::move(candidate);
            } else {
                lookup.usersOwn = path;
            }
            return lookup;
        }
        if (isTheSets) sets.push_back(std::move(candidate));
    }
    // With no match the loop below adds nothing and all three fields stay empty.
    if (sets.size() == 1) {
        lookup.file = std::move(sets.front());
    } else {
        for (const SetChecksumFile& candidate : sets) lookup.ambiguous.push_back(candidate.path);
    }
    return lookup;
}

std::string AmbiguousChecksumFilesMessage(const std::vector<std::string>& paths) {
    std::vector<MessagePiece> pieces{
        Key("Neben den Teildateien liegen mehrere Prüfsummen-Dateien, von denen keine eindeutig "
            "zu diesem Satz gehört:")};
    for (const std::string& path : paths) {
        pieces.push_back(LineBreak());
        pieces.push_back(Literal(path));
    }
    return ComposeMessage(pieces);
}

}  // namespace karvelin
