#include "app/run/prompt_bridge.h"

#include <QThread>

namespace karvelin {

PromptBridge::PromptBridge(Prompts& target, QObject* parent) : QObject(parent), target_(&target) {}

template <typename Question, typename Result>
Result PromptBridge::onOwnThread(Question question, Result stop) {
    if (QThread::currentThread() == thread()) return question();
    Result answer = stop;
    // Blocks the asking thread until the UI thread has the answer; the UI thread keeps serving
    // its events meanwhile, the box's own among them.
    QMetaObject::invokeMethod(
        this,
        [&] {
            answer = question();
            emit answered();
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

Answer PromptBridge::show(MessageKind kind, const std::string& text, Buttons buttons) {
    return onOwnThread([&] { return target_->show(kind, text, buttons); }, Answer::Cancel);
}

std::optional<std::string> PromptBridge::chooseFolder(const std::string& preset) {
    return onOwnThread([&] { return target_->chooseFolder(preset); }, std::optional<std::string>());
}

bool PromptBridge::confirmDeleteFiles(const std::string& folder,
                                      const std::vector<std::string>& keep) {
    return onOwnThread([&] { return target_->confirmDeleteFiles(folder, keep); }, false);
}

}  // namespace karvelin
