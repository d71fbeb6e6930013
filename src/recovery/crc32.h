#pragma once

#include <cstddef>
#include <cstdint>

namespace karvelin {

// The CRC-32 of PAR2's slice checksums, zlib's: `crc` is the value for the bytes before (0 at the
// start), the result the value with `bytes` added.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t length);

namespace detail {

using Crc32Kernel = std::uint32_t (*)(std::uint32_t crc, const void* bytes, std::size_t length);

// zlib's own, everywhere.
std::uint32_t PortableCrc32(std::uint32_t crc, const void* bytes, std::size_t length);
// By carry-less multiplication where the CPU has it; nothing elsewhere.
Crc32Kernel VectorCrc32();

}  // namespace detail

}  // namespace karvelin
