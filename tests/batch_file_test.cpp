#include "split/batch_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ReadFile;
using test::TempFolder;

TEST(CopyCommand, QuotesEveryNameAndJoinsThePartsWithPlus) {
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
    for (const auto& c : cases) EXPECT_EQ(CopyCommand(c.parts, c.source), c.expected);
}

TEST(BatchFileNameProblem, NamesABatchFileCannotRejoin) {
    for (const std::string name : {"movie.avi", "my film.avi", "Übung 100%.txt", "a&b^c.txt"}) {
        EXPECT_EQ(BatchFileNameProblem(name), "") << name;
    }
    EXPECT_EQ(BatchFileNameProblem("say \"hi\".txt"),
              "Es wurde keine Batch-Datei geschrieben, da der Dateiname say \"hi\".txt ein "
              "Anführungszeichen oder Steuerzeichen enthält.");
    EXPECT_EQ(BatchFileNameProblem("日本.txt"),
              "Es wurde keine Batch-Datei geschrieben, da der Dateiname 日本.txt Zeichen "
              "enthält, die der Windows-Zeichensatz nicht kennt.");
    EXPECT_NE(BatchFileNameProblem("two\nlines.txt"), "");
    for (const std::string name :
         {"a\\b.txt", "a:b.txt", "what?.txt", "a*b.txt", "a<b>.txt", "a|b.txt"}) {
        EXPECT_EQ(BatchFileNameProblem(name),
                  "Es wurde keine Batch-Datei geschrieben, da der Dateiname " + name +
                      " Zeichen enthält, die Windows in Dateinamen nicht zulässt.")
            << name;
    }
}

TEST(WriteBatchFile, WritesNamesInWindows1252) {
    TempFolder folder;
    WriteBatchFile(folder.file("Übung.txt"), CopyCommand({"Übung.001", "Übung.002"}, "Übung.txt"),
                   "https://x.example/");
    const std::string bytes =
        ReadFile(folder.file("\xC3\x9C"
                             "bung.bat"));
    const std::string lastLine =
        "copy /b  \"\xDC"
        "bung.001\" + \"\xDC"
        "bung.002\" \"\xDC"
        "bung.txt\"\r\n";
    ASSERT_GE(bytes.size(), lastLine.size());
    EXPECT_EQ(bytes.substr(bytes.size() - lastLine.size()), lastLine);
    EXPECT_NE(bytes.find("echo  https://x.example/\r\n"), std::string::npos);
}

TEST(WriteBatchFile, RefusesTextWindows1252CannotWrite) {
    TempFolder folder;
    EXPECT_THROW(WriteBatchFile(folder.file("a.txt"), CopyCommand({"日.001"}, "日.txt"), ""),
                 std::invalid_argument);
}

}  // namespace
}  // namespace karvelin
