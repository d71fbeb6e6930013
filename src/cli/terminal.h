#pragma once

namespace karvelin::cli {

// Whether a person is at the other end: questions are asked only when standard input is a
// terminal, and the progress line is drawn only when standard error is one.
bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

// Makes the standard streams take and give UTF-8 on a terminal, whatever its code page; called
// once before anything is read or written.
void PrepareTerminal();

}  // namespace karvelin::cli
