#pragma once

#include <string>

namespace karvelin::cli {

// The running program's file with its links resolved: the language files and the window's
// settings file lie beside it. "" when the system does not tell.
std::string RunningProgramPath();

}  // namespace karvelin::cli
