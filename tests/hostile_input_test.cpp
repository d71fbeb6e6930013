// Hand-edited and hostile input, from descriptors, settings and language files to file names
// that Linux allows and Windows never did: each answered with a clear message or a safe
// fall-back, never a crash, a garbled text or a file outside the folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "join/join_run.h"
#include "lang/message_text.h"
#include "platform/gcc_false_warnings.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::FileNames;
using test::PatternBytes;
using test::ReadFile;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Matcher;
using ::testing::StartsWith;

using namespace std::string_literals;

// What the program made of one input, as text; the case's folder reads "<folder>/".
using Outcome = std::function<std::string(const TempFolder&)>;

// One row of the table: run makes the text and expected judges it. A plain string in the table
// becomes a matcher for exact equality, while StartsWith fits input whose exact message is not
// fixed.
struct HostileCase {
    std::string name;
    Outcome run;
    Matcher<std::string> expected;
};

// Replaces each occurrence of the temporary folder's path, which differs from run to run, so the
// table can hold fixed texts. path() ends in a slash, hence the slash in the replacement. The
// search starts from the front each time, so the path must not be empty, or the loop would not
// end.
std::string Shown(std::string text, const TempFolder& folder) {
    for (std::size_t at; (at = text.find(folder.path())) != std::string::npos;) {
        text.replace(at, folder.path().size(), "<folder>/");
    }
    return text;
}

// A descriptor beside a selected part: the facts it gives, or the message the window shows.
Outcome Descriptor(std::string bytes) {
    // The bytes are captured by copy, because the row runs long after this function has returned.
    return [bytes](const TempFolder& folder) {
        WriteFile(folder.file("data.KVL"), bytes);
        try {
            // The reader is given the part's name and finds data.KVL beside it. The part itself is
            // never created, so the outcome rests on the descriptor alone.
            const auto read = ReadSplitDescriptor(folder.file("data.001"));
            if (!read) return UnreadableDescriptorMessage();
            return "read " + read->extension + " " + std::to_string(read->count) + " " +
                   std::to_string(read->size);
        } catch (const DescriptorError& error) {
            return Shown(error.what(), folder);
        }
    };
}

// A join whose extension came from a hand-edited descriptor: refused before anything is
// touched, with the message the window shows.
Outcome JoinWithExtension(std::string extension) {
    return [extension](const TempFolder& folder) {
        WriteFile(folder.file("data.001"), "part");
        ScriptedPrompts prompts;
        try {
            // One part of 4 bytes matches the "part" written above, so number and size are in
            // order and only the extension can be the reason for a refusal.
            RunJoin({folder.path(), "data.001", extension, 1, 4, folder.path(), true}, prompts, {});
            // The suffix makes this a std::string: a lambda without a stated return type needs the
            // same type from each return, and a bare literal would be a char pointer.
            return "joined"s;
        } catch (const JoinRefused& refused) {
            std::string outcome = refused.what();
            // The folder's contents are added to the message, so " |data.001" as the whole list
            // proves that the part is still there and no file was made beside it.
            for (const std::string& file : FileNames(folder.path())) outcome += " |" + file;
            return outcome;
        }
    };
}

// A part size typed or stored as text, for a source of 1000 bytes: the plan, or the warning.
Outcome PartSize(std::string text) {
    return [text](const TempFolder&) {
        const auto plan = CheckSplitPlan(1000, text);
        // The result holds either a refusal or a plan. For 1000 bytes the text "1" would need 1000
        // parts, one over the limit of 999, and gives the refusal; a plan of four parts of 250
        // bytes would read "4 parts of 250".
        if (const auto* refusal = std::get_if<PlanRefusal>(&plan)) {
            return PlanRefusalMessage(*refusal);
        }
        const auto& accepted = std::get<SplitPlan>(plan);
        return std::to_string(accepted.partCount) + " parts of " +
               std::to_string(accepted.partSize);
    };
}

// A settings file: what [Window] Left and Top read as (the store's defaults otherwise), and
// whether saving over it still works.
Outcome Settings(std::string bytes) {
    return [bytes](const TempFolder& folder) {
        // The bytes may contain NULs. The table builds that input from a literal with the s
        // suffix, which keeps its full length; a conversion from a plain literal would stop at the
        // first NUL.
        WriteFile(folder.file("karvelin.INI"), bytes);
        ProfileFile file(folder.file("karvelin.INI"));
        // The default 0 stands for a value that is absent or unusable. A Top of 7 after a damaged
        // line shows that one bad line does not spoil those that follow.
        std::string outcome = "Left=" + std::to_string(file.readInteger("Window", "Left", 0)) +
                              " Top=" + std::to_string(file.readInteger("Window", "Top", 0));
        // Written only after both reads, and with a number no row has as its first Left, so the
        // 100 read back must come from this write.
        file.writeInteger("Window", "Left", 100);
        outcome += " saved Left=" + std::to_string(file.readInteger("Window", "Left", 0));
        return outcome;
    };
}

// A language file: the closing message of a three-part split of data.zip, as it is shown.
Outcome ClosingMessageWith(std::string language) {
    // No split is run: the result is filled in by hand, and only the wording is tested. A
    // translation whose placeholders do not fit is dropped for the German text, piece by piece.
    // "%s%s%d" for a piece that takes one number falls back, while "into %d parts." is used and
    // gives "into 3 parts."
    return [language](const TempFolder& folder) {
        WriteFile(folder.file("english.lng"), language);
        // The file must be written before this line loads it. The language holds until the end of
        // the scope, so the message has to be built inside it.
        const test::ScopedMessageLanguage english(folder.file("english.lng"));
        SplitResult result;
        result.partCount = 3;
        result.targetPath = folder.file("data.zip");
        const std::string message =
            SplitClosingMessage({folder.file("data.zip"), 0, 0, "", true, ""}, result);
        return Shown(message, folder);
    };
}

// A source of that name split in three with a batch file and joined again elsewhere: the
// files the split left, the first line of its closing message (and whether it says why a batch
// file is missing) and whether the join gave the same bytes back.
Outcome SplitAndJoin(std::string name) {
    // Takes one name through the full round: 3000 bytes in parts of 1000 make three parts, which
    // are joined again and compared with the bytes kept in memory.
    return [name](const TempFolder& folder) {
        const std::string source = PatternBytes(3000);
        WriteFile(folder.file(name), source);
        // Separate folders keep the source out of the list of what the split wrote, and make sure
        // that the joined file cannot be mistaken for the source.
        TempFolder parts;
        TempFolder joined;
        const SplitRequest request{folder.file(name), 3000, 1000, parts.file(name), true, ""};
        const SplitResult split = RunSplit(request, {});
        std::string outcome;
        // The expected lists are in byte order, so the capital letters of KVL come before bat and
        // sha256.
        for (const std::string& file : FileNames(parts.path())) outcome += file + "|";
        const std::string message = SplitClosingMessage(request, split);
        // The two macros enclose the substr line for the sake of a false GCC warning; they belong
        // together and must stay around it.
        KARVELIN_GCC_BUG_105329_BEGIN
        outcome += " " + message.substr(0, message.find('\r'));
        KARVELIN_GCC_BUG_105329_END
        if (!split.batchWritten) {
            // The empty note is tested first, because find("") succeeds in any text and would pass
            // a missing reason off as one that was given.
            outcome += split.batchNote.empty() || message.find(split.batchNote) == std::string::npos
                           ? " | no batch file, not said why"
                           : " | no batch file, said why";
        }

        // Takes what follows the last dot, "avi" for "100% sure.avi". The names in the table each
        // have one.
        const std::string extension = name.substr(name.rfind('.') + 1);
        ScriptedPrompts prompts;
        const JoinResult join =
            RunJoin({parts.path(), name, extension, 3, 3000, joined.path(), false}, prompts, {});
        // The outcome is tested first, so the target file is read only after a successful join.
        // Name and contents must both match: right bytes under an altered name count as different.
        const bool same = join.outcome == JoinOutcome::Joined &&
                          ReadFile(join.targetPath) == source &&
                          join.targetPath == joined.file(name);
        return outcome + (same ? " | joined the same" : " | joined differs");
    };
}

// Parentheses are needed here: they give 100,000 sevens, where braces would be taken as a list of
// characters. The text serves as a descriptor line, a settings value and a key. As a value it is
// far too large for an integer, so Left reads as 0.
const std::string kLongLine(100000, '7');

// Built once, on the first call. Several rows stand right at a limit: counts of 0 and 1000 lie
// just outside 1 to 999, and the size 9223372036854775807, the largest signed 64-bit number, is
// read while one more is refused. The messages are German because that is the language when no
// language file is loaded. A new row needs a name of its own.
const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"DescriptorExtensionClimbingOut", Descriptor("../../etc/cron.d/x\r\n2\r\n10\r\n"),
         "Die Datei <folder>/data.KVL enthält keine zulässige Dateiendung."},
        {"JoinExtensionClimbingOut", JoinWithExtension("../../../tmp/x"),
         "Die Dateiendung ../../../tmp/x ist als Endung der Zieldatei nicht zulässig. |data.001"},
        {"DescriptorExtensionAbsolute", Descriptor("/etc/passwd\r\n2\r\n10\r\n"),
         "Die Datei <folder>/data.KVL enthält keine zulässige Dateiendung."},
        {"DescriptorCountZero", Descriptor("zip\r\n0\r\n10\r\n"),
         "Die Datei <folder>/data.KVL enthält keine Anzahl von Teilen zwischen 1 und 999."},
        {"DescriptorCountNegative", Descriptor("zip\r\n-1\r\n10\r\n"),
         "Die Datei <folder>/data.KVL enthält keine Anzahl von Teilen zwischen 1 und 999."},
        {"DescriptorCountThousand", Descriptor("zip\r\n1000\r\n10\r\n"),
         "Die Datei <folder>/data.KVL enthält keine Anzahl von Teilen zwischen 1 und 999."},
        {"DescriptorCountBeyond32Bits", Descriptor("zip\r\n99999999999\r\n10\r\n"),
         "Die Datei <folder>/data.KVL enthält keine Anzahl von Teilen zwischen 1 und 999."},
        {"DescriptorSizeBeyond64Bits", Descriptor("zip\r\n2\r\n99999999999999999999999\r\n"),
         "Die Datei <folder>/data.KVL enthält keine gültige Dateigröße."},
        {"DescriptorSizeJustBeyond64Bits", Descriptor("zip\r\n2\r\n9223372036854775808\r\n"),
         "Die Datei <folder>/data.KVL enthält keine gültige Dateigröße."},
        {"DescriptorSizeLargestOf64Bits", Descriptor("zip\r\n2\r\n9223372036854775807\r\n"),
         "read zip 2 9223372036854775807"},
        {"DescriptorOfBinaryGarbage", Descriptor(PatternBytes(5000, 3)),
         StartsWith("Die Datei <folder>/data.KVL ")},
        {"DescriptorWithAHundredThousandCharacterLine", Descriptor(kLongLine + "\r\n2\r\n10\r\n"),
         "Die Datei <folder>/data.KVL ist keine KVL-Datei."},
        {"PartSizeBeyond64Bits", PartSize("99999999999999999999999"),
         "Größe oder Anzahl der Zieldateien muss angegeben werden."},
        {"PartSizeNegative", PartSize("-1"),
         "Größe oder Anzahl der Zieldateien muss angegeben werden."},
        {"PartSizeGivingAThousandParts", PartSize("1"),
         "Sie können die Datei in maximal 999 splitten."},
        {"PartSizeWithTrailingGarbage", PartSize("1456128; rm -rf /"),
         "Größe oder Anzahl der Zieldateien muss angegeben werden."},
        {"SettingsWithAHundredThousandCharacterLine",
         Settings("[Window]\r\nLeft=" + kLongLine + "\r\nTop=7\r\n"),
         "Left=0 Top=7 saved Left=100"},
        {"SettingsWithAHundredThousandCharacterKey",
         Settings("[Window]\r\n" + kLongLine + "=1\r\nTop=7\r\n"), "Left=0 Top=7 saved Left=100"},
        {"SettingsOfBinaryGarbage", Settings(PatternBytes(100000, 5)),
         "Left=0 Top=0 saved Left=100"},
        {"SettingsWithNulBytes",
         Settings("[Window]\r\nLeft=1\0"
                  "2\r\n\0\0\r\nTop=7\r\n"s),
         "Left=0 Top=7 saved Left=100"},
        {"LanguageWithBrokenPlaceholders",
         ClosingMessageWith("[Messages]\r\nin %d Teile geteilt.=%s%s%d\r\n"),
         "data.zip wurde im Ordner\r<folder>/\rin 3 Teile geteilt."},
        {"LanguageWithAStrayPercent",
         ClosingMessageWith("[Messages]\r\nin %d Teile geteilt.=in %d parts, 100% done\r\n"),
         "data.zip wurde im Ordner\r<folder>/\rin 3 Teile geteilt."},
        {"LanguageWithAPlaceholderInAPieceWithoutArguments",
         ClosingMessageWith("[Messages]\r\nwurde im Ordner=went to %s\r\n"),
         "data.zip wurde im Ordner\r<folder>/\rin 3 Teile geteilt."},
        {"LanguageWithFittingPlaceholders",
         ClosingMessageWith("[Messages]\r\nwurde im Ordner=was split in\r\n"
                            "in %d Teile geteilt.=into %d parts.\r\n"),
         "data.zip was split in\r<folder>/\rinto 3 parts."},
        {"LanguageOfBinaryGarbage", ClosingMessageWith(PatternBytes(20000, 9)),
         "data.zip wurde im Ordner\r<folder>/\rin 3 Teile geteilt."},
        {"FileNameWithBlanks", SplitAndJoin("my film.avi"),
         "my film.001|my film.002|my film.003|my film.KVL|my film.bat|my film.sha256|"
         " my film.avi wurde im Ordner | joined the same"},
        {"FileNameWithPercent", SplitAndJoin("100% sure.avi"),
         "100% sure.001|100% sure.002|100% sure.003|100% sure.KVL|100% sure.bat|100% sure.sha256|"
         " 100% sure.avi wurde im Ordner | joined the same"},
        {"FileNameWithUmlauts", SplitAndJoin("Grüße.avi"),
         "Grüße.001|Grüße.002|Grüße.003|Grüße.KVL|Grüße.bat|Grüße.sha256|"
         " Grüße.avi wurde im Ordner | joined the same"},
        // A batch file cannot name these; the split says so instead of writing a broken one.
        {"FileNameWithQuotes", SplitAndJoin("say \"hi\".avi"),
         "say \"hi\".001|say \"hi\".002|say \"hi\".003|say \"hi\".KVL|say \"hi\".sha256|"
         " say \"hi\".avi wurde im Ordner | no batch file, said why | joined the same"},
        {"FileNameWithANewline", SplitAndJoin("line\nbreak.avi"),
         "line\nbreak.001|line\nbreak.002|line\nbreak.003|line\nbreak.KVL|line\nbreak.sha256|"
         " line\nbreak.avi wurde im Ordner | no batch file, said why | joined the same"},
        {"FileNameOfInvalidUtf8", SplitAndJoin("bad\xFF\xFE.avi"),
         "bad\xFF\xFE.001|bad\xFF\xFE.002|bad\xFF\xFE.003|bad\xFF\xFE.KVL|bad\xFF\xFE.sha256|"
         " bad\xFF\xFE.avi wurde im Ordner | no batch file, said why | joined the same"},
    };
    return cases;
}

// GoogleTest finds this by the argument's namespace, so it has to stay beside HostileCase. Without
// it, a failure would print the row as raw bytes instead of its name.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, GivesAClearMessageOrASafeFallBack) {
    // Windows names hold no quotes, line breaks or bytes that are not UTF-8.
    static const std::set<std::string> kPosixNamesOnly = {
        "FileNameWithQuotes", "FileNameWithANewline", "FileNameOfInvalidUtf8"};
    // The set repeats names from the table, so a row renamed there must be renamed here too, or it
    // would no longer be skipped. The skip leaves the test before a folder is made.
    if (PathSeparator() == '\\' && kPosixNamesOnly.contains(GetParam().name)) {
        GTEST_SKIP() << "no such file name on Windows";
    }
    // Each row gets a fresh folder, so files left by one cannot change the listing or the result
    // of another.
    TempFolder folder;
    EXPECT_THAT(GetParam().run(folder), GetParam().expected);
}

// The row's name becomes the last part of the test's name. GoogleTest accepts only letters, digits
// and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace karvelin
