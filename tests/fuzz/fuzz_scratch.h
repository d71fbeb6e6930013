#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace karvelin::fuzz {

// A folder of this fuzzing process, in memory where the system offers it, removed at exit.
// The path ends with a separator.
const std::string& ScratchFolder();

// Writes the fuzzer's input to `name` in the scratch folder and returns the file's path.
std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace karvelin::fuzz
