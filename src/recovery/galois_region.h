#pragma once

#include <cstddef>
#include <cstdint>

// The ways of multiplying regions, behind gf16::MultiplyAdd and MultiplyAddPair, which pick the
// fastest this CPU runs. Each takes what those take.
namespace karvelin::gf16::detail {

using RegionMultiplyAdd = void (*)(const void* source, void* target, std::uint16_t factor,
                                   std::size_t bytes);

using RegionMultiplyAddPair = void (*)(const void* first, std::uint16_t firstFactor,
                                       const void* second, std::uint16_t secondFactor, void* target,
                                       std::size_t bytes);

// Runs everywhere: gf-complete, or tables of our own where it is not to be had.
void PortableMultiplyAdd(const void* source, void* target, std::uint16_t factor, std::size_t bytes);

// The CPU's GF(2) matrix instructions on its widest vectors; nothing where the CPU or the build
// lacks them.
RegionMultiplyAdd VectorMultiplyAdd();
RegionMultiplyAddPair VectorMultiplyAddPair();

}  // namespace karvelin::gf16::detail
