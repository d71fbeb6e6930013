#pragma once

#include <QString>

#include "platform/prompts.h"

class QWidget;

namespace karvelin {

// The Prompts seam as real modal boxes over `parent`.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr);

    void setParent(QWidget* parent) { parent_ = parent; }
    QWidget* parent() const { return parent_; }
    // The language of the delete-files dialog: 0 German, 1 English.
    void setLanguageIndex(int index) { languageIndex_ = index; }

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;
    std::optional<std::string> chooseFolder(const std::string& preset) override;
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override;

private:
    QWidget* parent_;
    int languageIndex_ = 0;
    QString lastFolder_;
};

}  // namespace karvelin
