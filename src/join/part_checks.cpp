/*
 * Compares the digests computed for a set's parts with the lines of a checksum list and words the
 * outcome for the user. CheckParts gathers the lines for each part through LinesFor, lets StateOf
 * reduce them to one state, then goes over the list again for part numbers outside the set.
 * AllPartsOk and DamagedPartsMessage work on that result. CheckParts does not look at tooLarge or
 * malformedLines, so JoinVerification::finish asks UnusableChecksumFileMessage first.
 */
#include "join/part_checks.h"

#include <algorithm>

#include "lang/message_text.h"
#include "platform/paths.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

// The lines for `name`: those that name it exactly, or else the only one that does ignoring case.
std::vector<const ChecksumLine*> LinesFor(const ChecksumList& list, const std::string& name) {
    // The pointers refer into list.lines, so the list must outlive them and stay unmodified.
    std::vector<const ChecksumLine*> exact;
    std::vector<const ChecksumLine*> otherCase;
    for (const ChecksumLine& line : list.lines) {
        if (line.fileName == name) {
            exact.push_back(&line);
        } else if (SameNameIgnoringCase(line.fileName, name)) {
            otherCase.push_back(&line);
        }
    }
    if (!exact.empty()) return exact;
    if (otherCase.size() == 1) return otherCase;
    // Several other spellings: unless they agree, none can be told to be this part's.
    const bool agree = std::all_of(otherCase.begin(), otherCase.end(), [&](const auto* line) {
        return line->digest == otherCase.front()->digest;
    });
    // With no other spelling, all_of is true without calling front(), and the empty result becomes
    // NotListed. Two other spellings with different digests also give NotListed, whereas two exact
    // lines that disagree are both returned and give Damaged.
    return agree ? otherCase : std::vector<const ChecksumLine*>{};
}

PartState StateOf(const HashedPart& part, const std::vector<const ChecksumLine*>& lines) {
    // Tested first, so a part that is neither there nor listed counts as Missing, and the digest
    // can be dereferenced below.
    if (!part.digest) return PartState::Missing;
    if (lines.empty()) return PartState::NotListed;
    for (const ChecksumLine* line : lines) {
        if (line->digest != *part.digest) return PartState::Damaged;
    }
    return PartState::Ok;
}

std::string DamageText(const PartCheck& check) {
    switch (check.state) {
        case PartState::Damaged:
            return Message("Die Teildatei %s ist beschädigt: ihre Prüfsumme stimmt nicht.",
                           {check.name});
        case PartState::Missing:
            return Message("Die Teildatei %s fehlt.", {check.name});
        case PartState::NotListed:
            return Message("Die Teildatei %s steht nicht in der Prüfsummen-Datei.", {check.name});
        case PartState::NotInSet:
            return Message(
                "Die Prüfsummen-Datei nennt eine Teildatei %s, die nicht zu diesem Satz gehört.",
                {check.name});
        case PartState::Ok:
            break;
    }
    return {};
}

}  // namespace

std::vector<PartCheck> CheckParts(const ChecksumList& list, const std::string& baseName,
                                  const std::vector<HashedPart>& parts) {
    std::vector<PartCheck> checks;
    std::vector<const ChecksumLine*> used;
    for (const HashedPart& part : parts) {
        const std::vector<const ChecksumLine*> lines = LinesFor(list, part.name);
        used.insert(used.end(), lines.begin(), lines.end());
        // Exactly one check per part, in the order of `parts`: JoinVerification::finish uses the
        // same index for both, so additional checks may only follow after this loop.
        checks.push_back({part.name, StateOf(part, lines)});
    }
    for (const ChecksumLine& line : list.lines) {
        // Another spelling of a number the set has belongs to a twin set, not to this one.
        const std::optional<int> number = ListedPartNumber(line.fileName, baseName);
        const bool isUsed = std::find(used.begin(), used.end(), &line) != used.end();
        // In a set of five, an unused NAME.007 is reported since 7 > 5, while an unused other
        // spelling of NAME.003 is passed over. In a set numbered from .000, the line for the first
        // part is already in `used` and so is not reported.
        if (!isUsed && number && (*number < 1 || *number > static_cast<int>(parts.size()))) {
            checks.push_back({line.fileName, PartState::NotInSet});
        }
    }
    return checks;
}

bool AllPartsOk(const std::vector<PartCheck>& checks) {
    return std::all_of(checks.begin(), checks.end(),
                       [](const PartCheck& check) { return check.state == PartState::Ok; });
}

int HighestListedPart(const ChecksumList& list, const std::string& baseName) {
    int highest = 0;
    for (const ChecksumLine& line : list.lines) {
        const int number = ListedPartNumber(line.fileName, baseName).value_or(0);
        // A number above kMaxParts is ignored rather than clamped, so one stray line cannot raise
        // the result to the limit.
        if (number <= kMaxParts) highest = std::max(highest, number);
    }
    return highest;
}

std::string UnusableChecksumFileMessage(const ChecksumList& list, const std::string& path) {
    if (list.tooLarge) {
        return Message("Die Prüfsummen-Datei %s ist zu groß, um zu diesem Satz zu gehören.",
                       {path});
    }
    // Empty is how a split leaves it until it ends.
    if (list.lines.empty() && list.malformedLines == 0) {
        // A list holding nothing but malformed lines does not end here: it passes as usable, and
        // each part present then becomes NotListed.
        return Message(
            "Die Prüfsummen-Datei %s ist leer: das Splitten dieses Satzes wurde nicht beendet.",
            {path});
    }
    return {};
}

std::string DamagedPartsMessage(const std::vector<PartCheck>& checks) {
    std::vector<MessagePiece> pieces;
    for (const PartCheck& check : checks) {
        if (check.state == PartState::Ok) continue;
        pieces.push_back(Literal(DamageText(check)));
        pieces.push_back(LineBreak());
    }
    // Added even when no check failed, so callers test AllPartsOk first.
    pieces.push_back(Key("Bitte kopieren Sie die genannten Teildateien noch einmal."));
    return ComposeMessage(pieces);
}

std::string PartStateText(PartState state) {
    // Without a default label, compilers that warn about unhandled enumerators point here when a
    // state is added.
    switch (state) {
        case PartState::Ok:
            return Message("in Ordnung");
        case PartState::Damaged:
            return Message("beschädigt");
        case PartState::Missing:
            return Message("fehlt");
        case PartState::NotListed:
            return Message("nicht in der Prüfsummen-Datei");
        case PartState::NotInSet:
            return Message("nicht im Satz vorhanden");
    }
    return {};
}

}  // namespace karvelin
