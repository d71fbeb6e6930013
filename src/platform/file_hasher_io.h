#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

// The system side of the hashing pool, one implementation per OS.
namespace karvelin::detail {

// The cores this program may run on, at least one.
int UsableCores();

// A handle of its own to the same open file, for reading. Throws FileError.
FileHandle DuplicateForReading(const File& file);
void CloseReadHandle(FileHandle handle);

// Reads up to `length` bytes at `offset`: the count read, 0 at the end of the file, -1 with the
// system's text in `errorText` on failure. Safe to call from several threads at once.
std::int64_t ReadAt(FileHandle handle, std::int64_t offset, char* buffer, std::size_t length,
                    std::string& errorText);

}  // namespace karvelin::detail
