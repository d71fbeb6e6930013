#include "recovery/galois_region.h"

// Builds for CPUs without GF(2) matrix instructions, and for Windows, whose compiler does not
// keep the stack aligned for spilled 64-byte vectors.
namespace karvelin::gf16::detail {

RegionMultiplyAdd VectorMultiplyAdd() { return nullptr; }

RegionMultiplyAddPair VectorMultiplyAddPair() { return nullptr; }

}  // namespace karvelin::gf16::detail
