#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/progress_meter.h"

namespace karvelin::cli {

// One line on stderr while it is a terminal, redrawn in place at most ten times a second: part
// k of N, percent, bytes, speed and time left. Erased before every question and at the end, so
// that questions and messages start on a clean line.
class ProgressLine {
public:
    ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    // Part `part` of `partCount` is begun; `key` says so, e.g. "Teil %d von %d".
    void part(const std::string& key, int part, int partCount);
    // `done` of `total` bytes are through.
    void bytes(std::int64_t done, std::int64_t total);
    void erase();

private:
    void draw();

    bool enabled_;
    bool shown_ = false;
    std::string partText_;
    std::optional<ProgressMeter> meter_;
};

}  // namespace karvelin::cli
