#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "platform/drives.h"
#include "platform/prompts.h"

namespace karvelin {

// Bytes gone through of the bytes a run has to go through; called on the run's thread.
using ProgressSink = std::function<void(std::int64_t done, std::int64_t total)>;
// Part `part` of `partCount` is begun; called on the run's thread.
using PartSink = std::function<void(int part, int partCount)>;
// The file a run turns to next, named before it is asked for, so that a next-disk question can
// say what it waits for; called on the run's thread.
using FileSink = std::function<void(const std::string& path)>;

// What a command runs with besides its options: where its questions go, the drives it asks
// about, where its progress goes and what stops it.
struct RunContext {
    Prompts& prompts;
    const Drives& drives;
    ProgressSink progress = {};
    std::stop_token stop = {};
    PartSink partBegun = {};
    FileSink fileAhead = {};
};

// What the end of a command means to whoever started it; karvelin-cli's exit codes follow it.
enum class ExitMeaning {
    Completed,   // done as asked
    Stopped,     // the user stopped, or the plan was refused
    UsageError,  // what the command was given is nothing it works on
    FileError,   // a file could not be read or written
    Damaged,     // the set is damaged or incomplete: nothing written, nothing deleted
};

}  // namespace karvelin
