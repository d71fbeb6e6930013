#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/run_context.h"
#include "lang/language_choice.h"
#include "platform/prompts.h"
#include "split/split_plan.h"
#include "split/split_run.h"

namespace karvelin {

struct SplitOptions {
    std::string source;  // the file to split
    // The part size as typed: bytes, a size with a unit ("1.44MB") or a preset name
    // ("3.5\" HD"). When it is empty, the number of parts in `countText` decides it.
    std::string sizeText;
    std::string countText;
    // The part size in bytes where the caller has read it already (the window's plan fields);
    // then neither text is read.
    std::optional<std::int64_t> partSize;
    std::optional<std::string> targetFolder;  // nothing: the source's own folder
    bool writeBatch = true;
    bool writeChecksum = true;
    int recoveryAmount = 0;                // lost parts the recovery files rebuild; 0 writes none
    Language language = Language::German;  // the batch file names this language's web page
};

struct SplitOutcome {
    ExitMeaning exit = ExitMeaning::Completed;
    MessageKind kind = MessageKind::Information;  // how a message box shows it
    // Nothing was begun: the plan or a name was refused, in the program's own words.
    bool refused = false;
    std::optional<PlanRefusal> planRefusal;  // the plan field that was wrong
    // Refused for the checksum file's name alone: without that file the split could go ahead.
    bool checksumFileNameTooLong = false;
    std::optional<SplitResult> result;  // once the run has begun
    std::string error;                  // the file error that ended it, with the system's text
    // The closing message, what stands after an early end, or the refusal: a line for each
    // piece (CR between them). A file error's `error` goes before it.
    std::string message;
    // The same for a terminal: the closing and the early end's message in one line.
    std::string oneLineMessage;
};

// Splits the source as the options say, deciding everything on the way once: the source's and
// the target folder's checks, the part size from the size text or the count, the batch file's
// web address, what the outcome says and means. Every part's target is checked through
// `context.prompts` on `context.drives`; progress goes out in bytes of the source, part by part
// and file by file; `context.stop` ends the run at the next few MiB of copying, hashing or
// writing the recovery files and takes back what it wrote.
SplitOutcome RunSplitCommand(const SplitOptions& options, const RunContext& context);

}  // namespace karvelin
