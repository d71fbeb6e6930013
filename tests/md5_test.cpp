/*
 * Checks the project's MD5 against fixed digests and against OpenSSL's result for the same bytes.
 * Input reaches the hasher whole, in pieces of changing size, through a copied hasher and through
 * the call that feeds two hashers at once. The lengths and starting positions are picked so that
 * data ends or begins at awkward places within the 64-byte blocks. Random input comes from fixed
 * seeds, so a failure can be repeated.
 */
#include "platform/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace karvelin {
namespace {

Md5Digest LibraryMd5(std::string_view bytes) {
    Md5Digest digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

// The same seed gives the same bytes on every run; the cast keeps the low eight bits of each
// random number.
std::string RandomBytes(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Lengths around the padding's edges (55/56 bytes fit one block or not) and the block size.
const std::vector<std::size_t> kLengths{0,   1,   3,   55,  56,  57,  63,   64,    65,
                                        119, 120, 127, 128, 129, 191, 1000, 65537, 1 << 20};

// These digests are written out, so they hold without relying on the library that the other tests
// compare with.
TEST(Md5, KnownDigests) {
    EXPECT_EQ(Md5Of(""), (Md5Digest{0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04, 0xe9, 0x80,
                                    0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e}));
    EXPECT_EQ(Md5Of("abc"), (Md5Digest{0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0, 0xd6, 0x96,
                                       0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72}));
}

TEST(Md5, MatchesTheLibraryFedWholeOrInOddPieces) {
    for (const std::size_t length : kLengths) {
        const std::string bytes = RandomBytes(length, static_cast<unsigned>(length));
        EXPECT_EQ(Md5Of(bytes), LibraryMd5(bytes)) << length;
        Md5 hasher;
        // The pieces run 1, 4, 13, 40, 24, 73 and so on, staying between 1 and 97 bytes, so they
        // both stop short of a block and cross block ends. `at` moves on by the old piece before
        // the next size is worked out, and substr cuts the last piece to what is left. Length 0
        // makes no update at all.
        for (std::size_t at = 0, piece = 1; at < length; at += piece, piece = piece * 3 % 97 + 1) {
            hasher.update(std::string_view(bytes).substr(at, piece));
        }
        EXPECT_EQ(hasher.finish(), LibraryMd5(bytes)) << length;
        // Afresh after a digest.
        hasher.update("abc");
        EXPECT_EQ(hasher.finish(), LibraryMd5("abc"));
    }
}

TEST(Md5, ACopyGoesOnFromThePrefix) {
    const std::string bytes = RandomBytes(1000, 7);
    Md5 whole;
    whole.update(std::string_view(bytes).substr(0, 333));
    // After 333 bytes five blocks are done and 13 bytes wait for the sixth. Finishing the copy
    // first shows that the original keeps its own state and waiting bytes.
    Md5 copy(whole);
    EXPECT_EQ(copy.finish(), LibraryMd5(bytes.substr(0, 333)));
    whole.update(std::string_view(bytes).substr(333));
    EXPECT_EQ(whole.finish(), LibraryMd5(bytes));
}

// Two hashes that stand at different places within a block, as a file's and its slice's do.
TEST(Md5, BothHashesTakeTheSameBytesWhereverEachStands) {
    const std::string bytes = RandomBytes(5000, 11);
    // A lead sets where a hash stands in its block: 0 and 64 at a block's start, 63 one byte
    // before its end, 100 at byte 36 of the second block. The pairs cover hashes in step and out
    // of step.
    for (const std::size_t firstLead : {0, 1, 20, 63}) {
        for (const std::size_t secondLead : {0, 6, 64, 100}) {
            for (const std::size_t length : kLengths) {
                // The shared bytes start at 200, so up to 4000 of them fit into the 5000; this
                // leaves out 65537 and 1 << 20.
                if (length > 4000) continue;
                const std::string_view shared = std::string_view(bytes).substr(200, length);
                Md5 first;
                Md5 second;
                first.update(bytes.data(), firstLead);
                // The second lead comes from another place than the first, so mixing up the two
                // states would change the digests.
                second.update(bytes.data() + 1000, secondLead);
                Md5::UpdateBoth(first, second, shared.data(), shared.size());
                EXPECT_EQ(first.finish(),
                          LibraryMd5(bytes.substr(0, firstLead) + std::string(shared)))
                    << firstLead << " " << secondLead << " " << length;
                EXPECT_EQ(second.finish(),
                          LibraryMd5(bytes.substr(1000, secondLead) + std::string(shared)))
                    << firstLead << " " << secondLead << " " << length;
            }
        }
    }
}

}  // namespace
}  // namespace karvelin
