/*
 * Computes a running CRC-32 with a kernel chosen on the first call and kept for later ones: the
 * vector one if the CPU offers it, else zlib.
 */
#include "recovery/crc32.h"

#include <zlib.h>

#include <algorithm>

namespace karvelin {

namespace detail {

std::uint32_t PortableCrc32(std::uint32_t crc, const void* bytes, std::size_t length) {
    // zlib counts bytes in an unsigned int.
    while (length > 0) {
        // 2.5 GiB takes three calls, each going on from the CRC before it; length 0 returns `crc`
        // unchanged.
        const auto step = static_cast<uInt>(std::min<std::size_t>(length, 1U << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, static_cast<const Bytef*>(bytes), step));
        bytes = static_cast<const char*>(bytes) + step;
        length -= step;
    }
    return crc;
}

}  // namespace detail

std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t length) {
    static const detail::Crc32Kernel kernel = [] {
        const detail::Crc32Kernel vector = detail::VectorCrc32();
        return vector != nullptr ? vector : detail::PortableCrc32;
    }();
    return kernel(crc, bytes, length);
}

}  // namespace karvelin
