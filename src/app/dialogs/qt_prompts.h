#pragma once

#include <QString>
#include <memory>

#include "platform/prompts.h"

class QMessageBox;
class QWidget;

namespace karvelin {

// The Prompts seam as real modal boxes over the window that asked.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr);

    void setParent(QWidget* parent) { parent_ = parent; }
    QWidget* parent() const { return parent_; }

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;
    std::optional<std::string> chooseFolder(const std::string& preset) override;
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override;
    // A dialog "FrmResult": the items in a list that scrolls, the text below it.
    void showList(MessageKind kind, const std::vector<std::string>& items,
                  const std::string& text) override;

    // The window a question asked now belongs over: the modal dialog in front, when one is
    // open (nothing else can be asking then), otherwise the window these prompts serve.
    QWidget* askingWindow() const;
    // The box `show` runs, parented to the asking window and titled from the language file.
    std::unique_ptr<QMessageBox> messageBox(MessageKind kind, const std::string& text,
                                            Buttons buttons) const;

private:
    QWidget* parent_;
    QString lastFolder_;
};

}  // namespace karvelin
