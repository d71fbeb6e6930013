#pragma once

#include <QObject>
#include <functional>
#include <stop_token>

#include "app/run/run_outcome.h"
#include "commands/run_context.h"

namespace karvelin {

class Drives;
class PromptBridge;
class Prompts;
class RunThread;

// A command as a run carries it out, on the run's thread.
using RunWork = std::function<RunOutcome(const RunContext& context)>;

// One split, join or verify at a time off the UI thread: its questions are asked on the UI
// thread and the run waits for the answers; its progress and its outcome reach the UI thread as
// signals. An unexpected error thrown out of the work ends it as a FileError with its text.
class CommandRun : public QObject {
    Q_OBJECT

public:
    // Both must outlive the run.
    CommandRun(Prompts& prompts, const Drives& drives, QObject* parent = nullptr);
    // Waits for a run still going; its files would be left half written otherwise.
    ~CommandRun() override;

    void setPrompts(Prompts& prompts);
    void setDrives(const Drives& drives) { drives_ = &drives; }

    bool running() const;
    // Starts `work`; false, and nothing started, while a run is going.
    bool start(RunWork work);
    // Asks the run to stop; it ends as soon as it can, in a defined state.
    void stop();
    bool stopping() const { return stop_.stop_requested(); }

signals:
    void partBegun(int part, int partCount);
    void bytesDone(qint64 done, qint64 total);
    // A question of the run has been answered (the user may have swapped the disk).
    void questionAnswered();
    void finished(const karvelin::RunOutcome& outcome);

private:
    PromptBridge* bridge_;
    RunThread* thread_;
    const Drives* drives_;
    std::stop_source stop_;
};

}  // namespace karvelin
