/*
 * Plays a run on a second thread that asks the user through the bridge, and checks where each
 * question arrives and what comes back. The main thread of the test is the UI thread: it must keep
 * serving events while the run waits, or no question would get through. The second test asks from
 * the UI thread itself, where waiting for the event loop would never end.
 */
#include "app/run/prompt_bridge.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "support/scripted_prompts.h"

namespace karvelin::test {
namespace {

// Notes the thread each question is asked on.
class ThreadNotingPrompts : public ScriptedPrompts {
public:
    // One entry for each question, in the order asked, noted before the scripted answer is taken.
    std::vector<QThread*> askedOn;
    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
        askedOn.push_back(QThread::currentThread());
        return ScriptedPrompts::show(kind, text, buttons);
    }
    std::optional<std::string> chooseFolder(const std::string& preset) override {
        askedOn.push_back(QThread::currentThread());
        return ScriptedPrompts::chooseFolder(preset);
    }
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override {
        askedOn.push_back(QThread::currentThread());
        return ScriptedPrompts::confirmDeleteFiles(folder, keep);
    }
};

TEST(PromptBridge, AQuestionFromARunIsAskedOnTheUiThreadAndTheRunGetsTheAnswer) {
    ThreadNotingPrompts prompts;
    // The answers are scripted before the run starts, so the two threads do not touch the script
    // at the same time.
    prompts.answer(Answer::Yes).pickFolder("/media/disk2").answerDelete(true);
    PromptBridge bridge(prompts);

    std::atomic<bool> done = false;
    // The start values differ from the scripted answers, so a reply that never arrives can't pass
    // for the right one.
    Answer answer = Answer::Cancel;
    std::optional<std::string> folder;
    bool deleted = false;
    std::thread run([&] {
        answer = bridge.show(MessageKind::Confirmation, "Weiter?", Buttons::YesNo);
        folder = bridge.chooseFolder("/media");
        deleted = bridge.confirmDeleteFiles("/media/disk", {"/media/disk/data.001"});
        done = true;
    });
    // The run waits for each answer while the UI thread serves its events.
    const bool answered = QTest::qWaitFor([&] { return done.load(); }, 5000);
    // Joined before the first ASSERT: leaving the test with a joinable thread would end the
    // program, and the run writes to locals of this function.
    run.join();

    ASSERT_TRUE(answered);
    EXPECT_EQ(answer, Answer::Yes);
    EXPECT_EQ(folder, "/media/disk2");
    EXPECT_TRUE(deleted);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Weiter?"});
    ASSERT_EQ(prompts.deleteQuestions.size(), 1u);
    EXPECT_EQ(prompts.deleteQuestions[0].keep, std::vector<std::string>{"/media/disk/data.001"});
    // Three questions, each on the thread that runs this test and none on the thread of the run.
    EXPECT_EQ(prompts.askedOn, std::vector<QThread*>(3, QThread::currentThread()));
}

TEST(PromptBridge, AQuestionOnTheUiThreadIsPassedStraightOn) {
    ThreadNotingPrompts prompts;
    prompts.answer(Answer::Ok);
    PromptBridge bridge(prompts);
    EXPECT_EQ(bridge.show(MessageKind::Information, "Fertig.", Buttons::Ok), Answer::Ok);
    EXPECT_EQ(prompts.askedOn, std::vector<QThread*>{QThread::currentThread()});
}

}  // namespace
}  // namespace karvelin::test
