/*
 * Judges the parts of a split set against the text of a checksum file. Most tests pass
 * hand-written text through ParseChecksumText and give the result to CheckParts together with the
 * digest found for each part; AllPartsOk then reduces the checks to one verdict. The remaining
 * tests cover the highest part number a list names, the German message built from the checks, and
 * checksum files that cannot be used at all. No part file is read here, because the digests come
 * from short constant strings.
 */
#include "join/part_checks.h"

#include <gtest/gtest.h>

namespace karvelin {
namespace {

// Only equality between these digests matters. kOther differs from both part digests, so it can
// act as a foreign file's digest or as damaged content.
const Sha256Digest kOne = Sha256Of("one");
const Sha256Digest kTwo = Sha256Of("two");
const Sha256Digest kOther = Sha256Of("other");

// Follows the sha256sum layout: hex digest, two spaces, name, line feed. The line feed lets calls
// be joined with + into a whole file.
std::string Line(const Sha256Digest& digest, const std::string& name) {
    return HexDigest(digest) + "  " + name + "\n";
}

// The default describes an intact set. Passing kOther makes d.002 differ from its line, and
// nullopt describes a part without a digest, which is reported as Missing.
std::vector<HashedPart> TwoParts(std::optional<Sha256Digest> second = kTwo) {
    return {{"d.001", kOne}, {"d.002", second}};
}

struct Case {
    const char* what;
    std::string file;
    std::vector<HashedPart> parts;
    // Order counts: the parts of the set come first in their own order, then the surplus lines in
    // file order, so D.003 stands before d.000.
    std::vector<std::pair<std::string, PartState>> expected;
    bool allOk;
};

TEST(CheckParts, NamesEveryPartThatIsNotRight) {
    using enum PartState;
    // Two rows about repeated lines belong together. For d.002 with the lines kTwo and kOther the
    // state is Damaged, although the part's digest equals the first line; for d.001 listed twice
    // with kOne nothing disagrees and it stays Ok.
    const std::vector<Case> cases{
        {"intact",
         Line(kOne, "d.001") + Line(kTwo, "d.002"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Ok}},
         true},
        {"lines in another order, other files beside",
         Line(kOther, "README") + Line(kTwo, "d.002") + Line(kOne, "d.001"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Ok}},
         true},
        {"one part's bytes differ",
         Line(kOne, "d.001") + Line(kTwo, "d.002"),
         TwoParts(kOther),
         {{"d.001", Ok}, {"d.002", Damaged}},
         false},
        {"a part is missing",
         Line(kOne, "d.001") + Line(kTwo, "d.002"),
         TwoParts(std::nullopt),
         {{"d.001", Ok}, {"d.002", Missing}},
         false},
        {"a part has no line",
         Line(kOne, "d.001"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", NotListed}},
         false},
        {"a line for a part beyond the set",
         Line(kOne, "d.001") + Line(kTwo, "d.002") + Line(kOther, "D.003") + Line(kOther, "d.000"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Ok}, {"D.003", NotInSet}, {"d.000", NotInSet}},
         false},
        {"two lines for a part that disagree",
         Line(kOne, "d.001") + Line(kTwo, "d.002") + Line(kOther, "d.002"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Damaged}},
         false},
        {"the same line twice",
         Line(kOne, "d.001") + Line(kOne, "d.001") + Line(kTwo, "d.002"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Ok}},
         true},
        {"another letter case",
         Line(kOne, "D.001") + Line(kTwo, "D.002"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Ok}},
         true},
        {"the exact spelling wins",
         Line(kOther, "D.001") + Line(kOne, "d.001") + Line(kTwo, "d.002"),
         TwoParts(),
         {{"d.001", Ok}, {"d.002", Ok}},
         true},
        {"names with other folders reach nothing, \"./\" is the folder itself",
         Line(kOne, "../d.001") + Line(kTwo, ".//d.002") + Line(kTwo, "sub/d.003"),
         TwoParts(),
         {{"d.001", NotListed}, {"d.002", Ok}},
         false},
    };
    for (const Case& c : cases) {
        // "d" is the base name shared by the parts. It decides which lines concern this set:
        // README is ignored, while d.000 is reported as NotInSet.
        const std::vector<PartCheck> checks = CheckParts(ParseChecksumText(c.file), "d", c.parts);
        std::vector<std::pair<std::string, PartState>> got;
        for (const PartCheck& check : checks) got.emplace_back(check.name, check.state);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(AllPartsOk(checks), c.allOk) << c.what;
    }
}

// Neither AB.001 nor Ab.001 is the exact spelling of ab.001. With the digests kOne and kOther
// there is no telling which line is meant, so the part counts as not listed even though one line
// would match. With kOne in both, the choice makes no difference and the part is Ok.
TEST(CheckParts, OtherSpellingsThatDisagreeCannotBeTold) {
    const std::vector<HashedPart> parts{{"ab.001", kOne}};
    EXPECT_EQ(
        CheckParts(ParseChecksumText(Line(kOne, "AB.001") + Line(kOther, "Ab.001")), "ab", parts)[0]
            .state,
        PartState::NotListed);
    EXPECT_EQ(
        CheckParts(ParseChecksumText(Line(kOne, "AB.001") + Line(kOne, "Ab.001")), "ab", parts)[0]
            .state,
        PartState::Ok);
}

// D.012 counts because letter case is folded, which gives 12. The others must not raise the
// result: e.050 has another base, d.5000 has four digits and d.txt has no number.
TEST(CheckParts, HighestListedPartCountsOnlyThisSetsParts) {
    const ChecksumList list =
        ParseChecksumText(Line(kOne, "d.001") + Line(kOne, "D.012") + Line(kOne, "e.050") +
                          Line(kOne, "d.5000") + Line(kOne, "d.txt"));
    EXPECT_EQ(HighestListedPart(list, "d"), 12);
    // A base without any listed part gives 0.
    EXPECT_EQ(HighestListedPart(list, "x"), 0);
}

TEST(CheckParts, TheDamageMessageNamesEveryBadPartAndAsksToCopyThemAgain) {
    // The states are written by hand, so the wording is tested apart from CheckParts. The intact
    // d.001 must not appear in the message.
    const std::vector<PartCheck> checks{{"d.001", PartState::Ok},
                                        {"d.002", PartState::Damaged},
                                        {"d.003", PartState::NotListed},
                                        {"d.009", PartState::NotInSet}};
    EXPECT_EQ(DamagedPartsMessage(checks),
              "Die Teildatei d.002 ist beschädigt: ihre Prüfsumme stimmt nicht.\r"
              "Die Teildatei d.003 steht nicht in der Prüfsummen-Datei.\r"
              "Die Prüfsummen-Datei nennt eine Teildatei d.009, die nicht zu diesem Satz "
              "gehört.\r"
              "Bitte kopieren Sie die genannten Teildateien noch einmal.");
}

TEST(CheckParts, AnEmptyOrTooLargeFileCannotServe) {
    // The function returns the reason why a file cannot serve; an empty string means that it can.
    EXPECT_EQ(UnusableChecksumFileMessage(ParseChecksumText(""), "/d/d.sha256"),
              "Die Prüfsummen-Datei /d/d.sha256 ist leer: das Splitten dieses Satzes wurde nicht "
              "beendet.");
    ChecksumList large;
    // Setting the flag directly avoids building a text that is really too large.
    large.tooLarge = true;
    EXPECT_NE(UnusableChecksumFileMessage(large, "/d/d.sha256"), "");
    EXPECT_EQ(UnusableChecksumFileMessage(ParseChecksumText(Line(kOne, "x")), "/d/d.sha256"), "");
}

}  // namespace
}  // namespace karvelin
