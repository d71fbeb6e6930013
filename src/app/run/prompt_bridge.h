#pragma once

#include <QObject>

#include "platform/prompts.h"

namespace karvelin {

// Prompts for a run on a worker thread: every question is carried to the thread this object
// lives on (the UI thread), asked there through `target`, and the asking thread waits for the
// answer. Asked on the UI thread itself, it passes the question straight on.
class PromptBridge : public QObject, public Prompts {
    Q_OBJECT

public:
    explicit PromptBridge(Prompts& target, QObject* parent = nullptr);

    void setTarget(Prompts& target) { target_ = &target; }

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;
    std::optional<std::string> chooseFolder(const std::string& preset) override;
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override;

signals:
    // A question from another thread has been answered (the user may have swapped the disk).
    void answered();

private:
    // `stop` is the answer when the question cannot be carried over: the run stops.
    template <typename Question, typename Result>
    Result onOwnThread(Question question, Result stop);

    Prompts* target_;
};

}  // namespace karvelin
