#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace karvelin {

// Percent, speed and time left of a run that moves a known number of bytes. The window and
// karvelin-cli show what this says, so both agree on every figure.
class ProgressMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressMeter(std::int64_t totalBytes, Clock::time_point start = Clock::now());

    // Notes that `doneBytes` of the total are done at `now`. True when a display is due: the
    // first time, then at most ten times a second, and always once the total is reached, so a
    // fast run does not spend its time drawing.
    bool update(std::int64_t doneBytes, Clock::time_point now = Clock::now());

    std::int64_t doneBytes() const { return done_; }
    std::int64_t totalBytes() const { return total_; }
    // Rounded down, so 100 means done.
    int percent() const;
    // Over the last few seconds, so it follows a drive that slows down; none until there is
    // enough to go on.
    std::optional<double> bytesPerSecond() const;
    std::optional<std::chrono::seconds> timeLeft() const;

private:
    struct Sample {
        Clock::time_point at;
        std::int64_t bytes;
    };

    std::int64_t total_;
    std::int64_t done_ = 0;
    std::optional<Clock::time_point> lastDisplay_;
    // Samples at least a tenth of a second apart, covering the speed window.
    std::deque<Sample> samples_;
};

}  // namespace karvelin
