/*
 * Plays the user in tests: a test queues its replies beforehand, and each question takes the
 * oldest one of its kind. Messages, folder choices and delete questions have separate queues, so
 * the order between the kinds is not checked. A question is recorded before its queue is looked
 * at, so unscripted ones appear in the records too. When a queue is empty the test fails, but the
 * caller still gets a refusing reply and can run to its end.
 */
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

namespace karvelin::test {

namespace {
// Gives the reply that declines: Cancel where the box has one, No for Yes/No.
Answer StoppingAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
        case Buttons::YesCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
    }
    return Answer::Cancel;
}
}  // namespace

ScriptedPrompts& ScriptedPrompts::answer(Answer a) {
    answers_.push_back(a);
    return *this;
}

// Queuing nullopt plays a user who picks no folder. The caller sees the same value when the queue
// is empty, but only then does the test fail.
ScriptedPrompts& ScriptedPrompts::pickFolder(std::optional<std::string> folder) {
    folders_.push_back(std::move(folder));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerDelete(bool yes) {
    deletes_.push_back(yes);
    return *this;
}

Answer ScriptedPrompts::show(MessageKind kind, const std::string& text, Buttons buttons) {
    // Boxes with only OK are recorded as well, so texts() includes them.
    shown.push_back({kind, text, buttons});
    // A box with only OK needs no script and takes no answer from it.
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << text;
        return StoppingAnswer(buttons);
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<std::string> ScriptedPrompts::chooseFolder(const std::string& preset) {
    folderPresets.push_back(preset);
    if (folders_.empty()) {
        ADD_FAILURE() << "unscripted folder choice";
        return std::nullopt;
    }
    auto folder = folders_.front();
    folders_.pop_front();
    return folder;
}

bool ScriptedPrompts::confirmDeleteFiles(const std::string& folder,
                                         const std::vector<std::string>& keep) {
    deleteQuestions.push_back({folder, keep});
    if (deletes_.empty()) {
        ADD_FAILURE() << "unscripted delete-files question for " << folder;
        return false;
    }
    bool yes = deletes_.front();
    deletes_.pop_front();
    return yes;
}

std::vector<std::string> ScriptedPrompts::texts() const {
    std::vector<std::string> result;
    for (const auto& s : shown) result.push_back(s.text);
    return result;
}

// False while any reply is left, which at the end of a test means that an expected question was
// never asked.
bool ScriptedPrompts::exhausted() const {
    return answers_.empty() && folders_.empty() && deletes_.empty();
}

}  // namespace karvelin::test
