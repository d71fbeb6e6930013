#include "recovery/crc32.h"

// Builds for CPUs without carry-less multiplication.
namespace karvelin::detail {

Crc32Kernel VectorCrc32() { return nullptr; }

}  // namespace karvelin::detail
