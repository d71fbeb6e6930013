/*
 * Checks that hashing on worker threads gives the digest of exactly the bytes asked for, both for
 * files that are already complete and for files still being written. The tests open a file for
 * reading, hand that handle to the hasher and get a pending hash back, whose wait() yields the
 * digest or throws a FileError. A followed file also needs finished() with its final length before
 * wait(), and grew() reports progress in between.
 */
#include "platform/file_hasher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/file_error.h"
#include "platform/gcc_false_warnings.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::PatternBytes;
using test::TempFolder;
using test::WriteFile;

TEST(FileHasher, HashesWholeFilesOnMoreFilesThanWorkers) {
    TempFolder folder;
    FileHasher hasher(2);
    std::vector<std::string> contents;
    std::vector<PendingHash> hashes;
    for (int i = 0; i < 7; ++i) {
        // Each file has its own length, from 0 bytes up to 6 * 300001 = 1800006, so a digest
        // handed to the wrong caller would not match.
        contents.push_back(PatternBytes(std::int64_t{i} * 300001, static_cast<unsigned>(i + 1)));
        KARVELIN_GCC_BUG_105329_BEGIN
        const std::string path = folder.file("f" + std::to_string(i));
        KARVELIN_GCC_BUG_105329_END
        WriteFile(path, contents.back());
        // The caller's handle closes at once; the worker keeps its own.
        hashes.push_back(hasher.hashWhole(File::OpenForReading(path)));
    }
    for (int i = 0; i < 7; ++i) {
        const FileDigest digest = hashes[static_cast<std::size_t>(i)].wait();
        EXPECT_EQ(digest.digest, Sha256Of(contents[static_cast<std::size_t>(i)])) << i;
        EXPECT_EQ(digest.size,
                  static_cast<std::int64_t>(contents[static_cast<std::size_t>(i)].size()));
    }
}

TEST(FileHasher, FollowsAFileWhileItIsWritten) {
    TempFolder folder;
    const std::string path = folder.file("part");
    const std::string bytes = PatternBytes(5 << 20);
    File writer = File::CreateReplacing(path);
    FileHasher hasher;
    PendingHash hash = hasher.follow(File::OpenForReading(path));
    // 5 MiB are 5242880 bytes: seven steps write 700000 bytes each, and the eighth, at 4900000,
    // writes the remaining 342880 because substr stops at the end.
    for (std::size_t at = 0; at < bytes.size(); at += 700000) {
        writer.write(std::string_view(bytes).substr(at, 700000));
        hash.grew();
        // Offers the worker a turn in the middle, so that hashing may overlap the writing.
        if (at == 1400000) std::this_thread::yield();
    }
    writer.close();
    hash.finished(static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(hash.wait().digest, Sha256Of(bytes));
}

TEST(FileHasher, AFollowedFileShorterThanItsWriterSaysIsAFileError) {
    TempFolder folder;
    const std::string path = folder.file("part");
    WriteFile(path, "12345");
    FileHasher hasher;
    PendingHash hash = hasher.follow(File::OpenForReading(path));
    // The file holds five bytes, so a length of 6 is never reached and wait() has to throw.
    hash.finished(6);
    try {
        hash.wait();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
    }
}

TEST(FileHasher, ReadsOnlyAsFarAsTheWriterSaysItWrote) {
    TempFolder folder;
    const std::string path = folder.file("part");
    WriteFile(path, "0123456789");
    FileHasher hasher;
    PendingHash hash = hasher.follow(File::OpenForReading(path));
    hash.finished(4);
    EXPECT_EQ(hash.wait().digest, Sha256Of("0123"));
}

TEST(FileHasher, DroppedOrUnfinishedHashesNeverHoldUpTheEnd) {
    TempFolder folder;
    const std::string path = folder.file("part");
    WriteFile(path, "abc");
    // Declared outside the block so that it is still there when the hasher has been destroyed.
    PendingHash outlived;
    {
        // With a single worker, a followed hash that is never finished could keep the queued one
        // from starting; leaving the block must end all the same.
        FileHasher hasher(1);
        { PendingHash dropped = hasher.follow(File::OpenForReading(path)); }
        outlived = hasher.follow(File::OpenForReading(path));
        PendingHash queued = hasher.hashWhole(File::OpenForReading(path));
    }
    // The pool has gone; the writer never finished, so there is no digest, and no wait.
    outlived.finished(3);
    EXPECT_THROW(outlived.wait(), FileError);
}

}  // namespace
}  // namespace karvelin
