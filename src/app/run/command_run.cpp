#include "app/run/command_run.h"

#include <exception>
#include <memory>
#include <utility>

#include "app/run/prompt_bridge.h"
#include "app/run/run_thread.h"

namespace karvelin {

CommandRun::CommandRun(Prompts& prompts, const Drives& drives, QObject* parent)
    : QObject(parent),
      bridge_(new PromptBridge(prompts, this)),
      thread_(new RunThread(this)),
      drives_(&drives) {
    connect(thread_, &RunThread::progress, this, &CommandRun::partBegun);
    connect(thread_, &RunThread::bytes, this, &CommandRun::bytesDone);
    connect(bridge_, &PromptBridge::answered, this, &CommandRun::questionAnswered);
}

CommandRun::~CommandRun() {
    // The thread goes first: the run still asks through the bridge while it ends.
    delete thread_;
}

void CommandRun::setPrompts(Prompts& prompts) { bridge_->setTarget(prompts); }

bool CommandRun::running() const { return thread_->running(); }

bool CommandRun::start(RunWork work) {
    if (running()) return false;
    // Each run takes its token from a fresh source: a stop is for the run it was asked of.
    stop_ = std::stop_source();
    auto outcome = std::make_shared<RunOutcome>();
    RunContext context{*bridge_, *drives_};
    context.progress = [thread = thread_](std::int64_t done, std::int64_t total) {
        thread->reportBytes(done, total);
    };
    context.stop = stop_.get_token();
    context.partBegun = [thread = thread_](int part, int partCount) {
        thread->reportProgress(part, partCount);
    };
    thread_->start([work = std::move(work), context, outcome] { *outcome = work(context); },
                   [this, outcome](std::exception_ptr thrown) {
                       try {
                           if (thrown) std::rethrow_exception(thrown);
                       } catch (const std::exception& error) {
                           // A file error, with the system's own text; what was written stays.
                           *outcome = RunOutcome{};
                           outcome->exit = ExitMeaning::FileError;
                           outcome->kind = MessageKind::Error;
                           outcome->message = error.what();
                       }
                       emit finished(*outcome);
                   });
    return true;
}

void CommandRun::stop() {
    if (running()) stop_.request_stop();
}

}  // namespace karvelin
