#include "recovery/crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace karvelin {
namespace {

TEST(Crc32, KnownValues) {
    EXPECT_EQ(Crc32(0, "", 0), 0U);
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926U);
}

// Every way this CPU has against zlib's, on lengths around the 64-byte blocks the fast one
// folds, from zero and from a running value, and fed in pieces.
TEST(Crc32, EveryKernelGivesZlibsValue) {
    std::vector<detail::Crc32Kernel> kernels{Crc32};
    if (detail::VectorCrc32() != nullptr) kernels.push_back(detail::VectorCrc32());
    std::mt19937 random(3);
    std::string bytes((1 << 20) + 77, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    for (const detail::Crc32Kernel kernel : kernels) {
        for (const std::size_t length :
             {0, 1, 4, 63, 64, 65, 127, 128, 129, 191, 192, 193, 1000, 65536, 1 << 20}) {
            for (const std::uint32_t start : {0U, 0xFFFFFFFFU, 0x12345678U}) {
                EXPECT_EQ(kernel(start, bytes.data() + 3, length),
                          detail::PortableCrc32(start, bytes.data() + 3, length))
                    << length << " " << start;
            }
        }
        std::uint32_t pieces = 0;
        for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 5 + 3) {
            piece = std::min(piece, bytes.size() - at);
            pieces = kernel(pieces, bytes.data() + at, piece);
        }
        EXPECT_EQ(pieces, detail::PortableCrc32(0, bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace karvelin
