#pragma once

#include <stop_token>

namespace karvelin::cli {

// Whether a person is at the other end: questions are asked only when standard input is a
// terminal, and the progress line is drawn only when standard error is one.
bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

// Makes the standard streams take and give UTF-8 on a terminal, whatever its code page; called
// once before anything is read or written.
void PrepareTerminal();

// Ctrl+C and SIGTERM (Ctrl+C and Ctrl+Break in a console) ask the running command to stop
// instead of ending the program; a second one ends it at once. Called once, before a run.
void CatchStopSignals();
// Whether such a stop was asked for.
bool StopWasAsked();
// Waits until standard input has an answer to read (or its end): false when such a stop comes
// first or came already, on whichever thread its signal landed, so a question never outwaits it.
bool AwaitAnswerOrStop();
// Stopped once such a stop was asked for. Its callbacks run on a thread of their own, never in
// a signal handler, so they may take locks.
std::stop_token StopSignalToken();

}  // namespace karvelin::cli
