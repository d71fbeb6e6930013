/*
 * Checks 16-bit field arithmetic in two layers. Single-word results are pinned to fixed values and
 * identities first, because Multiply then serves as the yardstick for the bulk routines. Those XOR
 * a scaled source into a target, so the tests start from a filled target and compare the result
 * with products taken word by word, or with the portable routine. The last test inverts small
 * matrices and multiplies back.
 */
#include "recovery/galois_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "recovery/galois_region.h"

namespace karvelin::gf16 {
namespace {

TEST(GaloisField, ProductsAsComputedByHand) {
    // Doubling 0x8000 carries out of 16 bits, and reduction turns that 0x10000 into 0x100B.
    // PowerOfTwo(16) must arrive at the same word.
    EXPECT_EQ(Multiply(0x8000, 2), 0x100B);
    EXPECT_EQ(Multiply(0x1234, 0x5678), 0x6324);
    EXPECT_EQ(PowerOfTwo(16), 0x100B);
    // Zero is left out because it has no inverse.
    for (std::uint16_t a : {1, 2, 0x100B, 0xFFFF}) EXPECT_EQ(Multiply(a, Inverse(a)), 1);
    EXPECT_EQ(Power(0x1234, 0), 1);
    EXPECT_EQ(Power(0x1234, 2), Multiply(0x1234, 0x1234));
}

TEST(GaloisField, RegionsAddProductsWordByWord) {
    std::vector<std::uint8_t> source(1024 + 64), target(1024 + 64);
    // The cast wraps the pattern at 256, so the bytes run 3, 10, 17 and so on.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Alike modulo 16, not aligned on it.
    std::uint8_t* from =
        source.data() + (16 - reinterpret_cast<std::uintptr_t>(source.data()) % 16) + 6;
    // Both pointers end up 6 bytes past a 16-byte boundary. The shift is at most 22 bytes, so the
    // 1000 bytes used still fit into 1088.
    std::uint8_t* to =
        target.data() + (16 - reinterpret_cast<std::uintptr_t>(target.data()) % 16) + 6;
    // A non-zero fill shows whether the product is added to the target or merely overwrites it.
    std::memset(to, 0x5A, 1000);
    MultiplyAdd(from, to, 0x1234, 1000);
    for (std::size_t w = 0; w < 500; ++w) {
        // Words lie low byte first: bytes 0x34, 0x12 make 0x1234.
        const auto word = static_cast<std::uint16_t>(from[2 * w] | from[2 * w + 1] << 8);
        const auto got = static_cast<std::uint16_t>(to[2 * w] | to[2 * w + 1] << 8);
        EXPECT_EQ(got, Multiply(word, 0x1234) ^ 0x5A5A) << w;
    }
}

// Every way this CPU has, on lengths around the vector width and at every word within 16 bytes,
// against products taken word by word.
TEST(GaloisField, EveryRegionKernelAddsTheSameProducts) {
    std::vector<detail::RegionMultiplyAdd> kernels{detail::PortableMultiplyAdd};
    if (detail::VectorMultiplyAdd() != nullptr) kernels.push_back(detail::VectorMultiplyAdd());
    // The fixed seed makes a failing combination come back on the next run.
    std::mt19937 random(5);
    std::vector<std::uint8_t> source(4096 + 64), target(source.size()), expected(source.size());
    for (std::uint8_t& byte : source) byte = static_cast<std::uint8_t>(random());
    const std::uint16_t randomFactor = static_cast<std::uint16_t>(random() | 1);
    for (const detail::RegionMultiplyAdd kernel : kernels) {
        for (const std::uint16_t factor : {0, 1, 2, 0x100B, 0x8000, 0xFFFF, int{randomFactor}}) {
            for (const std::size_t bytes : {0, 2, 14, 16, 18, 62, 64, 66, 126, 128, 130, 4096}) {
                for (std::size_t offset = 0; offset < 16; offset += 2) {
                    for (std::uint8_t& byte : target) byte = static_cast<std::uint8_t>(random());
                    // The whole buffer is copied, so the comparison below also catches a kernel
                    // that writes before the offset or past the last byte.
                    expected = target;
                    for (std::size_t at = offset; at < offset + bytes; at += 2) {
                        const auto word =
                            static_cast<std::uint16_t>(source[at] | source[at + 1] << 8);
                        const std::uint16_t product = Multiply(word, factor);
                        expected[at] ^= static_cast<std::uint8_t>(product & 0xFF);
                        expected[at + 1] ^= static_cast<std::uint8_t>(product >> 8);
                    }
                    kernel(source.data() + offset, target.data() + offset, factor, bytes);
                    ASSERT_EQ(target, expected) << factor << " " << bytes << " " << offset;
                }
            }
        }
    }
}

TEST(GaloisField, PairsAddBothProductsInOnePass) {
    std::vector<detail::RegionMultiplyAddPair> kernels{MultiplyAddPair};
    if (detail::VectorMultiplyAddPair() != nullptr) {
        kernels.push_back(detail::VectorMultiplyAddPair());
    }
    std::mt19937 random(9);
    // The runs start at byte 6 and end at 4102 at the latest, which leaves 10 bytes to reveal an
    // overrun.
    std::vector<std::uint8_t> first(4096 + 16), second(first.size()), target(first.size());
    for (std::uint8_t& byte : first) byte = static_cast<std::uint8_t>(random());
    for (std::uint8_t& byte : second) byte = static_cast<std::uint8_t>(random());
    for (const detail::RegionMultiplyAddPair kernel : kernels) {
        // With {0, 0} the target must stay as it was, and with {1, 0} only the first source may
        // show.
        for (const auto& [firstFactor, secondFactor] :
             std::vector<std::pair<std::uint16_t, std::uint16_t>>{
                 {0, 0}, {1, 0}, {0, 0x8000}, {0x1234, 0xFFFF}}) {
            for (const std::size_t bytes : {0, 2, 62, 64, 66, 4096}) {
                for (std::uint8_t& byte : target) byte = static_cast<std::uint8_t>(random());
                std::vector<std::uint8_t> expected = target;
                detail::PortableMultiplyAdd(first.data() + 6, expected.data() + 6, firstFactor,
                                            bytes);
                detail::PortableMultiplyAdd(second.data() + 6, expected.data() + 6, secondFactor,
                                            bytes);
                kernel(first.data() + 6, firstFactor, second.data() + 6, secondFactor,
                       target.data() + 6, bytes);
                ASSERT_EQ(target, expected) << firstFactor << " " << secondFactor << " " << bytes;
            }
        }
    }
}

TEST(GaloisField, InvertsOrTellsSingular) {
    // Rows lie one after another. The determinant is 1·3 XOR 1·2 = 1, so an inverse exists: 3, 1,
    // 2, 1.
    const std::vector<std::uint16_t> matrix{1, 1, 2, 3};
    const auto inverse = Invert(matrix, 2);
    ASSERT_TRUE(inverse);
    // matrix · inverse = identity
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            std::uint16_t sum = 0;
            for (int k = 0; k < 2; ++k) sum ^= Multiply(matrix[i * 2 + k], (*inverse)[k * 2 + j]);
            EXPECT_EQ(sum, i == j ? 1 : 0);
        }
    }
    // Equal rows cancel: 3·5 XOR 5·3 = 0.
    EXPECT_FALSE(Invert({3, 5, 3, 5}, 2));
    EXPECT_FALSE(Invert({0, 0, 0, 0}, 2));
}

}  // namespace
}  // namespace karvelin::gf16
