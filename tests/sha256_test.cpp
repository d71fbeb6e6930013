/*
 * Checks the one-shot hash, the incremental hasher and the hex text form against each other, with
 * two fixed digests tying them to SHA-256.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gcc_false_warnings.h"

namespace karvelin {
namespace {

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(HexDigest(Sha256Of("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(HexDigest(Sha256Of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, PiecesGiveTheDigestOfTheWholeAndTheHasherStartsAfresh) {
    const std::string bytes(100000, 'x');
    Sha256 hasher;
    hasher.update(bytes.substr(0, 33333));
    hasher.update(bytes.substr(33333));
    EXPECT_EQ(hasher.finish(), Sha256Of(bytes));
    // finish() also has to reset the hasher: otherwise this digest would cover the 100000 bytes
    // before "abc" too.
    hasher.update("abc");
    EXPECT_EQ(hasher.finish(), Sha256Of("abc"));
}

TEST(Sha256, HexDigestsParseInEitherCaseAndNothingElse) {
    const Sha256Digest digest = Sha256Of("abc");
    std::string upper = HexDigest(digest);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ParseHexDigest(HexDigest(digest)), digest);
    EXPECT_EQ(ParseHexDigest(upper), digest);
    // The bad texts are empty, 63 or 65 digits long, or 64 characters with a first one that is no
    // hex digit, so length and content are tested apart.
    KARVELIN_GCC_BUG_105329_BEGIN
    for (const std::string& bad :
         {std::string(), HexDigest(digest).substr(1), HexDigest(digest) + "0",
          "g" + HexDigest(digest).substr(1), " " + HexDigest(digest).substr(1)}) {
        EXPECT_FALSE(ParseHexDigest(bad)) << bad;
    }
    KARVELIN_GCC_BUG_105329_END
}

}  // namespace
}  // namespace karvelin
