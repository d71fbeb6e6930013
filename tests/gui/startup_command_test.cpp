/*
 * Runs a table of cases through DecideStartup, which turns an optional file name and the settings
 * into a single command. The kind of file, told by its name, and the switches in the settings
 * decide together whether the file is split, joined, merely selected or refused with a message.
 * Small helper functions build settings and expected commands from their defaults, so a row states
 * only what matters to it, and one loop compares them all.
 */
#include "app/startup/startup_command.h"

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace karvelin {
namespace {

using Kind = StartupCommand::Kind;

// One row of the table. A missing file means a start without an argument, which is not the same as
// an empty name.
struct StartupCase {
    const char* what;
    std::optional<std::string> file;
    Settings settings;
    StartupCommand expected;
};

Settings With(const std::function<void(Settings&)>& change) {
    Settings settings;
    change(settings);
    return settings;
}

// Without a target the result goes to the folder of the source file. Fields that are not passed
// keep their defaults and are compared as well.
StartupCommand Command(Kind kind, const std::string& file,
                       std::optional<std::string> target = std::nullopt,
                       const std::string& partSize = "") {
    StartupCommand command;
    command.kind = kind;
    command.file = file;
    command.target = std::move(target);
    command.partSize = partSize;
    return command;
}

// A refusal keeps the file it is about, besides the message to show and its kind.
StartupCommand Refusal(const std::string& file, MessageKind kind, const std::string& message) {
    StartupCommand command = Command(Kind::Refuse, file);
    command.messageKind = kind;
    command.message = message;
    return command;
}

TEST(DecideStartup, TurnsTheFileAndTheSettingsIntoOneCommand) {
    const auto automatic = [](Settings& s) { s.automatic = true; };
    // An ordinary file is split at once only with automatic on, but a descriptor is joined without
    // it. The join folder counts only together with sendTo: with both, /d/a.kvl goes to /joined,
    // while the row without sendTo expects no target. A folder that is chosen but empty leads to a
    // refusal, not to the source folder. Rows that set no part size expect the default of the
    // settings.
    const StartupCase cases[] = {
        {"no file", std::nullopt, Settings(), StartupCommand()},
        {"file, automatic off", "/d/movie.avi", Settings(),
         Command(Kind::SelectToSplit, "/d/movie.avi")},
        {"file, automatic into the source folder", "/d/movie.avi", With(automatic),
         Command(Kind::Split, "/d/movie.avi", std::nullopt, "3.5\" HD")},
        {"file, automatic into the split folder", "/d/movie.avi", With([](Settings& s) {
             s.automatic = true;
             s.splitSel = true;
             s.splitFolder = "/parts";
             s.dstSize = "1000";
         }),
         Command(Kind::Split, "/d/movie.avi", "/parts", "1000")},
        {"automatic even without the association", "/d/a.bin", With([](Settings& s) {
             s.automatic = true;
             s.sendTo = false;
         }),
         Command(Kind::Split, "/d/a.bin", std::nullopt, "3.5\" HD")},
        {"split folder chosen but empty", "/d/movie.avi", With([](Settings& s) {
             s.automatic = true;
             s.splitSel = true;
         }),
         Refusal("/d/movie.avi", MessageKind::Error, "Das Verzeichnis kann nicht erstellt werden")},
        {"split folder ignored without automatic", "/d/movie.avi",
         With([](Settings& s) { s.splitSel = true; }),
         Command(Kind::SelectToSplit, "/d/movie.avi")},
        {"descriptor, association off", "/d/ARCHIVE.KVL", With([](Settings& s) {
             s.kittSel = true;
             s.kittFolder = "/joined";
         }),
         Command(Kind::Join, "/d/ARCHIVE.KVL")},
        {"descriptor into the join folder", "/d/a.kvl", With([](Settings& s) {
             s.sendTo = true;
             s.kittSel = true;
             s.kittFolder = "/joined";
         }),
         Command(Kind::Join, "/d/a.kvl", "/joined")},
        {"descriptor, join folder chosen but empty", "/d/a.kvl", With([](Settings& s) {
             s.sendTo = true;
             s.kittSel = true;
         }),
         Refusal("/d/a.kvl", MessageKind::Error, "Das Verzeichnis kann nicht erstellt werden")},
        {"part file, automatic off", "/d/a.001", Settings(),
         Command(Kind::SelectToJoin, "/d/a.001")},
        {"part file, automatic on", "/d/a.017", With(automatic),
         Refusal("/d/a.017", MessageKind::Information,
                 "Die Datei /d/a.017 ist eine Teildatei und wird nicht automatisch gesplittet.")},
    };
    for (const StartupCase& test : cases) {
        SCOPED_TRACE(test.what);
        const StartupCommand decided = DecideStartup(test.file, test.settings);
        // Compared as numbers, so that a mismatch is printed in readable form.
        EXPECT_EQ(static_cast<int>(decided.kind), static_cast<int>(test.expected.kind));
        EXPECT_EQ(decided.file, test.expected.file);
        EXPECT_EQ(decided.target, test.expected.target);
        EXPECT_EQ(decided.partSize, test.expected.partSize);
        EXPECT_EQ(decided.message, test.expected.message);
        // The single checks above show which field is wrong; this one also covers those without a
        // line of their own, such as messageKind.
        EXPECT_EQ(decided, test.expected);
    }
}

}  // namespace
}  // namespace karvelin
