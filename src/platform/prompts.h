#pragma once

#include <optional>
#include <string>
#include <vector>

namespace karvelin {

enum class MessageKind { Warning, Error, Information, Confirmation, Plain };
enum class Buttons { Ok, OkCancel, YesNo, YesCancel };
enum class Answer { Ok, Cancel, Yes, No };

// Every question and message of the runs and windows goes through here, so the window shows
// modal boxes, the CLI asks on the terminal and tests answer from a script.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual Answer show(MessageKind kind, const std::string& text, Buttons buttons) = 0;

    // The folder chooser "Zielordner auswählen"; nothing when the user cancels.
    virtual std::optional<std::string> chooseFolder(const std::string& preset) = 0;

    // The delete-files question for a full removable disk. `keep` names files that must survive
    // the deletion (the running split's source and what it has written so far). True only when
    // the user answered Yes.
    virtual bool confirmDeleteFiles(const std::string& folder,
                                    const std::vector<std::string>& keep) = 0;

    // A result with a line per item, such as verify's parts: the items, then `text`. Where there
    // is no list to scroll, one message with the items on lines of their own.
    virtual void showList(MessageKind kind, const std::vector<std::string>& items,
                          const std::string& text) {
        std::string all;
        for (const std::string& item : items) all += item + '\r';
        show(kind, all + text, Buttons::Ok);
    }
};

}  // namespace karvelin
