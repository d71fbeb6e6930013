/*
 * These tests follow a batch file from its parts to its bytes. CopyCommands turns part names into
 * one or more copy lines, BatchFileNameProblem tells beforehand why a name cannot be used, and
 * WriteBatchFile puts the lines behind a fixed heading in a .bat file beside the target. The
 * expected texts are compared byte for byte, with CRLF line ends and code page 850, because the
 * command processor reads them that way.
 */
#include "split/batch_file.h"

#include <gtest/gtest.h>

#include "karvelin/version_number.h"
#include "split/split_plan.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ReadFile;
using test::TempFolder;

TEST(CopyCommands, QuotesEveryNameAndJoinsThePartsWithPlus) {
    struct Case {
        std::vector<std::string> parts;
        std::string source;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"movie.001"}, "movie.avi", "copy /b  \"movie.001\" \"movie.avi\""},
        {{"movie.001", "movie.002"},
         "movie.avi",
         "copy /b  \"movie.001\" + \"movie.002\" \"movie.avi\""},
        {{"my film.001", "my film.002"},
         "my film.avi",
         "copy /b  \"my film.001\" + \"my film.002\" \"my film.avi\""},
        {{"README.001"}, "README", "copy /b  \"README.001\" \"README\""},
        // The command processor reads "%%" as one "%".
        {{"100%.001"}, "100%.txt", "copy /b  \"100%%.001\" \"100%%.txt\""},
        {{"a%b%.001"}, "a%b%.c", "copy /b  \"a%%b%%.001\" \"a%%b%%.c\""},
    };
    for (const auto& c : cases) {
        // A short list must give exactly one command, so the whole vector is compared and not just
        // its first line.
        EXPECT_EQ(CopyCommands(c.parts, c.source), std::vector<std::string>{c.expected});
    }
}

// 999 parts of a longer name would make a line of about 27,000 characters.
TEST(CopyCommands, StayUnderTheCommandProcessorsLineLimitAndAppendToTheFirst) {
    std::vector<std::string> parts;
    for (int i = 1; i <= 999; ++i) parts.push_back("a long film name." + PartNumberText(i));
    const std::string target = "\"a long film name.avi\"";
    const std::vector<std::string> commands = CopyCommands(parts, "a long film name.avi");
    // A quoted part with its plus and blanks takes 25 characters, so a line under 8191 holds at
    // most 327 parts. Three lines would reach 981, which is why 999 parts need at least four.
    ASSERT_GE(commands.size(), 4u);
    std::vector<std::string> named;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string& command = commands[i];
        EXPECT_LT(command.size(), 8191u);
        EXPECT_TRUE(command.ends_with(" " + target)) << command;
        // Every later command names the target as its first source too. Without that, copy would
        // overwrite what the earlier lines had joined instead of extending it.
        if (i > 0) {
            EXPECT_TRUE(command.starts_with("copy /b  " + target + " + ")) << command;
        }
        // Every quoted name but the target's, in order.
        for (std::size_t open = command.find('"'); open != std::string::npos;
             open = command.find('"', command.find('"', open + 1) + 1)) {
            // Quotes pair up here because none of these names contains one. The loop's step finds
            // this same closing quote and goes on to the next opening one.
            const std::size_t close = command.find('"', open + 1);
            const std::string name = command.substr(open + 1, close - open - 1);
            if (name != "a long film name.avi") named.push_back(name);
        }
    }
    // Equality with the full list shows that no part is lost, repeated or out of order where one
    // line ends and the next begins.
    EXPECT_EQ(named, parts);
}

TEST(BatchFileNameProblem, NamesABatchFileCannotRejoin) {
    // Percent signs, ampersands and carets are no obstacle, since the names stand in quotes and
    // each percent sign is doubled. Ü exists in code page 850.
    for (const std::string name : {"movie.avi", "my film.avi", "Übung 100%.txt", "a&b^c.txt"}) {
        EXPECT_EQ(BatchFileNameProblem(name), "") << name;
    }
    // Windows forbids the quotation mark in file names as well, but it is reported with its own
    // message, not with the one for forbidden characters.
    EXPECT_EQ(BatchFileNameProblem("say \"hi\".txt"),
              "Es wurde keine Batch-Datei geschrieben, da der Dateiname say \"hi\".txt ein "
              "Anführungszeichen oder Steuerzeichen enthält.");
    EXPECT_EQ(BatchFileNameProblem("日本.txt"),
              "Es wurde keine Batch-Datei geschrieben, da der Dateiname 日本.txt Zeichen "
              "enthält, die der DOS-Zeichensatz (Codepage 850) nicht kennt.");
    // Windows-1252 has the euro sign; the command processor's 850 has not.
    EXPECT_NE(BatchFileNameProblem("5€.txt"), "");
    EXPECT_NE(BatchFileNameProblem("two\nlines.txt"), "");
    for (const std::string name :
         {"a\\b.txt", "a:b.txt", "what?.txt", "a*b.txt", "a<b>.txt", "a|b.txt"}) {
        EXPECT_EQ(BatchFileNameProblem(name),
                  "Es wurde keine Batch-Datei geschrieben, da der Dateiname " + name +
                      " Zeichen enthält, die Windows in Dateinamen nicht zulässt.")
            << name;
    }
}

TEST(WriteBatchFile, AShortAsciiNameGivesTheThirteenLinesOfOld) {
    TempFolder folder;
    WriteBatchFile(folder.file("movie.avi"), CopyCommands({"movie.001", "movie.002"}, "movie.avi"),
                   "https://x.example/");
    // The whole file is compared, so this also shows that an ASCII name with a single copy command
    // gets neither the code page lines nor an errorlevel check.
    EXPECT_EQ(ReadFile(folder.file("movie.bat")),
              "echo off\r\ncls\r\necho .\r\necho    Diese Datei wurde mit\r\necho          "
              "Karvelin\r\necho    Version " +
                  std::string(kVersion) +
                  " geteilt.\r\necho .\r\necho  Aktuelle Versionen finden Sie unter\r\necho  "
                  "https://x.example/\r\necho .\r\necho .\r\npause\r\ncopy /b  \"movie.001\" + "
                  "\"movie.002\" \"movie.avi\"\r\n");
}

TEST(WriteBatchFile, NamesBeyondAsciiComeInCodePage850WithThePageSetAroundThem) {
    TempFolder folder;
    WriteBatchFile(folder.file("Übung.txt"), CopyCommands({"Übung.001", "Übung.002"}, "Übung.txt"),
                   "https://x.example/");
    // The file's own name is looked up in UTF-8, although its content is in code page 850.
    const std::string bytes =
        ReadFile(folder.file("\xC3\x9C"
                             "bung.bat"));
    // Ü is 0x9A in code page 850.
    const std::string ending =
        "pause\r\nsetlocal\r\nfor /f \"tokens=2 delims=:.\" %%c in ('chcp') do set "
        "karvelin_cp=%%c\r\nchcp 850 >nul 2>&1\r\ncopy /b  \"\x9A"
        "bung.001\" + \"\x9A"
        "bung.002\" \"\x9A"
        "bung.txt\"\r\nchcp %karvelin_cp% >nul 2>&1\r\nendlocal\r\n";
    // Checked first because the subtraction below would wrap around on a shorter file. In the
    // expected ending, the second token of chcp's output, cut at colons and dots, is the page in
    // use; karvelin_cp keeps it so that the last chcp can restore it.
    ASSERT_GE(bytes.size(), ending.size());
    EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);
}

TEST(WriteBatchFile, SeveralCopyCommandsStopAtTheFirstThatFails) {
    TempFolder folder;
    WriteBatchFile(folder.file("a.avi"),
                   {"copy /b  \"a.001\" \"a.avi\"", "copy /b  \"a.avi\" + \"a.002\" \"a.avi\""},
                   "");
    const std::string bytes = ReadFile(folder.file("a.bat"));
    // The check stands between the two copies because the second one reads a.avi as its first
    // source and must not run on a failed start. After the last copy no check is needed, as the
    // end label follows directly.
    EXPECT_TRUE(
        bytes.ends_with("pause\r\ncopy /b  \"a.001\" \"a.avi\"\r\nif errorlevel 1 goto "
                        "end\r\ncopy /b  \"a.avi\" + \"a.002\" \"a.avi\"\r\n:end\r\n"))
        << bytes;
}

TEST(WriteBatchFile, RefusesTextCodePage850CannotWrite) {
    TempFolder folder;
    // CopyCommands runs inside the checked expression as well, so the test passes whichever of the
    // two calls throws.
    EXPECT_THROW(WriteBatchFile(folder.file("a.txt"), CopyCommands({"日.001"}, "日.txt"), ""),
                 std::invalid_argument);
}

}  // namespace
}  // namespace karvelin
