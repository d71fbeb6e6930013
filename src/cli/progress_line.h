#pragma once

#include <string>

namespace karvelin::cli {

// "part k of N" on one line of stderr while it is a terminal; erased before every question and
// at the end, so that questions and messages start on a clean line.
class ProgressLine {
public:
    ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    // The message `key` with the part and the count filled in, e.g. "Teil %d von %d".
    void show(const std::string& key, int part, int partCount);
    void erase();

private:
    bool enabled_;
    bool shown_ = false;
    // The last key and its translation: the language file is read once per key, not per part.
    std::string key_;
    std::string pattern_;
};

}  // namespace karvelin::cli
