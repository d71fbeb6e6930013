#pragma once

#include <string>
#include <vector>

namespace karvelin::cli {

// The running program's file with its links resolved: the language files and the window's
// settings file lie beside it. "" when the system does not tell.
std::string RunningProgramPath();

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace karvelin::cli
