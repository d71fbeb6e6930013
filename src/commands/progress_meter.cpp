/*
 * Turns byte counts and the times they came in at into percent, speed and time left. update()
 * clamps each count and adds it to a short queue of samples; bytesPerSecond() takes the slope
 * between the oldest and newest sample, and timeLeft() divides the remaining bytes by it. The
 * constructor's start sample and the trimming in update() keep that queue from ever being empty,
 * so front() and back() need no check.
 */
#include "commands/progress_meter.h"

#include <algorithm>
#include <cmath>

namespace karvelin {

namespace {

constexpr auto kDisplayInterval = std::chrono::milliseconds(100);
constexpr auto kSampleInterval = std::chrono::milliseconds(100);
constexpr auto kSpeedWindow = std::chrono::seconds(3);
// Less than this gives speeds that jump about too much to be worth showing.
constexpr auto kShortestSpan = std::chrono::milliseconds(500);

double Seconds(ProgressMeter::Clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

ProgressMeter::ProgressMeter(std::int64_t totalBytes, Clock::time_point start)
    : total_(std::max<std::int64_t>(totalBytes, 0)) {
    samples_.push_back({start, 0});
}

bool ProgressMeter::update(std::int64_t doneBytes, Clock::time_point now) {
    done_ = std::clamp<std::int64_t>(doneBytes, 0, total_);
    // Calls closer together than this still move done_, so the percent can be fresher than the
    // speed.
    if (now - samples_.back().at >= kSampleInterval) {
        samples_.push_back({now, done_});
        // Keep one sample at or before the window's start, so the span stays a full window.
        while (samples_.size() > 2 && now - samples_[1].at >= kSpeedWindow) samples_.pop_front();
    }
    const bool due = !lastDisplay_ || now - *lastDisplay_ >= kDisplayInterval || done_ == total_;
    if (due) lastDisplay_ = now;
    return due;
}

int ProgressMeter::percent() const {
    if (total_ == 0) return 100;
    // Floating point, because done_ * 100 could overflow 64 bits. 999 of 1000 bytes gives 99.9,
    // cut to 99.
    return static_cast<int>(static_cast<long double>(done_) * 100 / total_);
}

std::optional<double> ProgressMeter::bytesPerSecond() const {
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    if (last.at - first.at < kShortestSpan) return std::nullopt;
    return static_cast<double>(last.bytes - first.bytes) / Seconds(last.at - first.at);
}

std::optional<std::chrono::seconds> ProgressMeter::timeLeft() const {
    const std::optional<double> speed = bytesPerSecond();
    // A stalled run has speed 0, which must not become the divisor below.
    if (!speed || *speed <= 0) return std::nullopt;
    const double left = static_cast<double>(total_ - done_) / *speed;
    return std::chrono::seconds(static_cast<std::int64_t>(std::ceil(left)));
}

}  // namespace karvelin
