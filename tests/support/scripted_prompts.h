#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace karvelin::test {

// Records every question and answers from queues. A question with an empty queue fails the test
// and gets the stopping answer (Cancel, No or nothing), so no test ever waits on a box.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        MessageKind kind;
        std::string text;
        Buttons buttons;
    };
    struct DeleteQuestion {
        std::string folder;
        std::vector<std::string> keep;
    };

    ScriptedPrompts& answer(Answer a);
    ScriptedPrompts& pickFolder(std::optional<std::string> folder);
    ScriptedPrompts& answerDelete(bool yes);

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;
    std::optional<std::string> chooseFolder(const std::string& preset) override;
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override;

    std::vector<Shown> shown;
    std::vector<std::string> folderPresets;
    std::vector<DeleteQuestion> deleteQuestions;

    // The texts shown, in order.
    std::vector<std::string> texts() const;
    // True when every scripted answer has been used.
    bool exhausted() const;

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> folders_;
    std::deque<bool> deletes_;
};

}  // namespace karvelin::test
