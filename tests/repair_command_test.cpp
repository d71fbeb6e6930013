/*
 * Runs the repair and the verify command on a damaged set with a stop already requested, then the
 * repair once more without one. The stopped runs must report the stop, not the damage, and leave
 * the folder untouched; the last run shows that the set could have been repaired.
 */
#include "commands/repair_command.h"

#include <gtest/gtest.h>

#include <stop_token>

#include "commands/verify_command.h"
#include "platform/paths.h"
#include "support/recovery_set.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A stop ends the check with the recovery data too, before the repair changes anything.
TEST(RepairCommand, AStopEndsTheRunAsStoppedWithNothingChanged) {
    TempFolder folder;
    constexpr std::int64_t kPartSize = 65536;
    WriteFile(folder.file("data.bin"), test::PatternBytes(4 * kPartSize + 500, 9));
    test::SplitWithRecovery(folder.file("data.bin"), folder.path(), kPartSize, 1);
    std::string bytes = ReadFile(folder.file("data.003"));
    // One changed bit in the third of five parts gives the repair real work, so "nothing changed"
    // is not true merely because nothing was to be done.
    bytes[7] ^= 1;
    WriteFile(folder.file("data.003"), bytes);
    const auto before = test::FolderContents(folder.path());

    test::ScriptedPrompts prompts;
    std::stop_source stop;
    // Requested before the runs start, so the result does not depend on timing. Both commands
    // share the context and with it the token.
    stop.request_stop();
    const RunContext context{prompts, SystemDrives(), {}, stop.get_token()};
    const RepairCommandOutcome repair = RunRepair({folder.file("data.003")}, context);
    EXPECT_EQ(repair.exit, ExitMeaning::Stopped);
    EXPECT_EQ(repair.message, "Das Wiederherstellen wurde abgebrochen; es wurde nichts verändert.");
    const VerifyOutcome verify = RunVerify({folder.file("data.KVL")}, context);
    EXPECT_EQ(verify.exit, ExitMeaning::Stopped);
    EXPECT_EQ(verify.message, "Das Prüfen wurde abgebrochen.");
    EXPECT_EQ(test::FolderContents(folder.path()), before);

    // Unstopped, the same set is repaired: the stop, not the set, ended the runs above.
    const RepairCommandOutcome repaired =
        RunRepair({folder.file("data.003")}, {prompts, SystemDrives()});
    EXPECT_EQ(repaired.exit, ExitMeaning::Completed) << repaired.message;
}

}  // namespace
}  // namespace karvelin
