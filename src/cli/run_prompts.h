#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "platform/prompts.h"

namespace karvelin::cli {

// The questions of one split or join on their way to the terminal: the progress line makes
// way for each, the next-disk prompt says which part it is waiting for, and with `overwrite`
// (join --yes) the question whether to replace an existing file is answered Yes. In a join that
// is the only Yes/No question: the free-space question has Yes/Cancel.
class RunPrompts : public Prompts {
public:
    RunPrompts(Prompts& terminal, ProgressLine& progress, bool overwrite = false);

    // The line the next-disk prompt adds from now on, e.g. "data.003 is written next.", made
    // only when that prompt shows: it is set for every part.
    void setAwaitedPart(std::function<std::string()> line);

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;
    std::optional<std::string> chooseFolder(const std::string& preset) override;
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override;

private:
    Prompts& terminal_;
    ProgressLine& progress_;
    bool overwrite_;
    std::function<std::string()> awaitedPart_;
};

}  // namespace karvelin::cli
