/*
 * Runs small pieces of work through CommandRun and watches what reaches the UI thread. The work
 * gets a context for progress, questions and stop requests, and its outcome comes back as the
 * argument of the finished signal. The fixture's spy collects those signals, and outcome() runs
 * the event loop until one has arrived.
 */
#include "app/run/command_run.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <stdexcept>

#include "support/fake_drives.h"
#include "support/scripted_prompts.h"

namespace karvelin::test {
namespace {

class CommandRunTest : public ::testing::Test {
protected:
    // The outcome of the run that ended last; waits for it.
    RunOutcome outcome() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
        // Without this, a timeout would go on to take the first element of an empty list.
        if (finished.isEmpty()) return {};
        // Taking the entry out of the spy lets the next call wait for the next run instead of
        // returning this one again.
        return finished.takeFirst().front().value<RunOutcome>();
    }

    // The order of these members matters: run is built from prompts and drives, and the spy from
    // run.
    ScriptedPrompts prompts;
    FakeDrives drives;
    CommandRun run{prompts, drives};
    QSignalSpy finished{&run, &CommandRun::finished};
};

TEST_F(CommandRunTest, TheWorkRunsOffTheUiThreadAndItsQuestionsAreAskedOnIt) {
    prompts.answer(Answer::Yes);
    QSignalSpy bytes(&run, &CommandRun::bytesDone);
    QSignalSpy parts(&run, &CommandRun::partBegun);
    // Atomic because the worker writes it and the test's thread reads it.
    std::atomic<QThread*> workedOn = nullptr;
    ASSERT_TRUE(run.start([&](const RunContext& context) {
        workedOn = QThread::currentThread();
        context.partBegun(1, 2);
        context.progress(5, 10);
        RunOutcome done;
        // The outcome's text depends on the answer, so "ja" proves that the scripted Yes travelled
        // back to the worker.
        done.message = context.prompts.show(MessageKind::Confirmation, "Weiter?", Buttons::YesNo) ==
                               Answer::Yes
                           ? "ja"
                           : "nein";
        done.writtenPath = "/media/disk/data.001";
        return done;
    }));
    EXPECT_TRUE(run.running());

    const RunOutcome ended = outcome();
    EXPECT_NE(workedOn.load(), QThread::currentThread());
    EXPECT_EQ(ended.exit, ExitMeaning::Completed);
    EXPECT_EQ(ended.message, "ja");
    EXPECT_EQ(ended.writtenPath, "/media/disk/data.001");
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Weiter?"});
    ASSERT_EQ(bytes.size(), 1);
    EXPECT_EQ(bytes[0][0].toLongLong(), 5);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0][1].toInt(), 2);
    EXPECT_FALSE(run.running());
}

TEST_F(CommandRunTest, OneRunAtATime) {
    std::atomic<bool> release = false;
    ASSERT_TRUE(run.start([&](const RunContext&) {
        while (!release) QThread::msleep(1);
        return RunOutcome{};
    }));
    EXPECT_FALSE(run.start([](const RunContext&) { return RunOutcome{}; }));
    // The first work loops until this is set, so it has to come before the wait for the outcome.
    release = true;
    outcome();
    // outcome() took the one expected signal, so another would belong to the second start.
    EXPECT_TRUE(finished.isEmpty()) << "the refused start ran nothing";
}

// A stop reaches the run it was asked of, and the next run starts unstopped.
TEST_F(CommandRunTest, StopEndsTheRunningWorkOnly) {
    const RunWork untilStopped = [](const RunContext& context) {
        RunOutcome ended;
        // The limit of 5000 rounds makes a lost stop end as Completed, which fails the test
        // instead of hanging it.
        for (int waited = 0; !context.stop.stop_requested() && waited < 5000; ++waited) {
            QThread::msleep(1);
        }
        ended.exit = context.stop.stop_requested() ? ExitMeaning::Stopped : ExitMeaning::Completed;
        return ended;
    };
    run.stop();  // nothing runs: nothing to stop
    ASSERT_TRUE(run.start(untilStopped));
    run.stop();
    EXPECT_TRUE(run.stopping());
    EXPECT_EQ(outcome().exit, ExitMeaning::Stopped);

    ASSERT_TRUE(run.start([](const RunContext& context) {
        RunOutcome ended;
        ended.exit = context.stop.stop_requested() ? ExitMeaning::Stopped : ExitMeaning::Completed;
        return ended;
    }));
    EXPECT_EQ(outcome().exit, ExitMeaning::Completed);
}

TEST_F(CommandRunTest, AnErrorThrownOutOfTheWorkIsAFileErrorWithItsText) {
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    ASSERT_TRUE(run.start([](const RunContext&) -> RunOutcome {
        throw std::runtime_error("data.001: Keine Berechtigung");
    }));
    const RunOutcome ended = outcome();
    EXPECT_EQ(ended.exit, ExitMeaning::FileError);
    EXPECT_EQ(ended.kind, MessageKind::Error);
    EXPECT_EQ(ended.message, "data.001: Keine Berechtigung");
    EXPECT_FALSE(run.running());
}

}  // namespace
}  // namespace karvelin::test
