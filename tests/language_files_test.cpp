#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gcc_false_warnings.h"
KARVELIN_GCC_BUG_105616_BEGIN
#include <regex>
KARVELIN_GCC_BUG_105616_END

#include "lang/message_text.h"
#include "lang/translatable_properties.h"
#include "platform/ansi_codec.h"
#include "platform/profile_file.h"
#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

const std::string kLanguageFolder = KARVELIN_SOURCE_DIR "/src/lang/";

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The keys of `section` in the language file `name`, in the file's order, as the reading rules
// see them: the first "=" ends a key, and blanks and tabs around it do not count.
std::vector<std::string> SectionKeys(const std::string& name, const std::string& section) {
    std::vector<std::string> keys;
    bool inSection = false;
    std::istringstream lines(test::ReadFile(kLanguageFolder + name));
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r')) line.pop_back();
        line = StoredTextToUtf8(line);
        if (Trimmed(line).starts_with('[')) {
            inSection = Trimmed(line) == "[" + section + "]";
        } else if (const std::size_t equals = line.find('='); inSection && equals != line.npos) {
            keys.push_back(Trimmed(line.substr(0, equals)));
        }
    }
    return keys;
}

// Every message key the program looks up, as built in: the German file is their one list.
const std::vector<std::string>& MessageKeys() {
    static const std::vector<std::string> keys = SectionKeys("deutsch.lng", "Messages");
    return keys;
}

std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder("%(s|d|\\.0n)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

class LanguageFileTest : public ::testing::TestWithParam<const char*> {
protected:
    ProfileFile file{kLanguageFolder + GetParam()};
};

TEST_P(LanguageFileTest, TranslatesEveryListedProperty) {
    for (const std::string& entry : ProgramTranslatableProperties()) {
        if (entry.empty()) continue;
        EXPECT_NE(file.readString("Translations", entry, ""), "") << entry;
    }
}

TEST_P(LanguageFileTest, EveryMessageKeepsItsPlaceholdersInOrder) {
    for (const std::string& key : MessageKeys()) {
        const auto translation = file.readString("Messages", key);
        ASSERT_TRUE(translation.has_value()) << key;
        EXPECT_FALSE(translation->empty()) << key;
        EXPECT_EQ(Placeholders(*translation), Placeholders(key)) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageFileTest,
                         ::testing::Values("deutsch.lng", "english.lng"));

TEST(LanguageFiles, GermanFileRepeatsTheBuiltInMessages) {
    const ProfileFile german(kLanguageFolder + "deutsch.lng");
    // Keys kept in an older spelling that the German text mends.
    const std::map<std::string, std::string> mended = {
        {"Aktuelle Versionen finden sie unter", "Aktuelle Versionen finden Sie unter"},
    };
    for (const std::string& key : MessageKeys()) {
        const auto shown = mended.find(key);
        EXPECT_EQ(german.readString("Messages", key, ""),
                  shown == mended.end() ? key : shown->second);
    }
}

TEST(LanguageFiles, EnglishFileTranslatesEverything) {
    const ProfileFile english(kLanguageFolder + "english.lng");
    // Words that English spells the same way.
    const std::vector<std::string> same = {"Information", "Name: %s", "Name"};
    for (const std::string& key : MessageKeys()) {
        if (std::find(same.begin(), same.end(), key) != same.end()) {
            EXPECT_EQ(english.readString("Messages", key, ""), key);
            continue;
        }
        EXPECT_NE(english.readString("Messages", key, key), key) << key;
    }
    const ProfileFile german(kLanguageFolder + "deutsch.lng");
    for (const std::string& entry : ProgramTranslatableProperties()) {
        if (entry.empty() || entry.starts_with("FrmInfo.LblProductName")) continue;
        EXPECT_NE(english.readString("Translations", entry, ""),
                  german.readString("Translations", entry, ""))
            << entry;
    }
}

// The text of a literal's inside; nothing when it holds an escape other than \" and \\, which
// a language file could not hold.
std::optional<std::string> Unescaped(const std::string& escaped) {
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' &&
            (++i == escaped.size() || (escaped[i] != '"' && escaped[i] != '\\'))) {
            return std::nullopt;
        }
        text += escaped[i];
    }
    return text;
}

// Adjacent string literals (a long text goes over lines) as the compiler joins them.
std::optional<std::string> JoinedLiterals(const std::string& literals) {
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::string escaped;
    for (auto part = std::sregex_iterator(literals.begin(), literals.end(), literal);
         part != std::sregex_iterator(); ++part) {
        escaped += (*part)[1].str();
    }
    return Unescaped(escaped);
}

// Every string literal of the C++ source `text`, adjacent ones joined. Comments, character
// literals, digit separators and raw strings are passed over, so a quote in them opens nothing.
std::vector<std::string> StringLiterals(const std::string& text) {
    std::vector<std::string> found;
    std::optional<std::string> joined;  // the escaped inside of the literals read so far
    const auto end = [&] {
        if (joined) {
            if (auto literal = Unescaped(*joined)) found.push_back(*literal);
        }
        joined.reset();
    };
    for (std::size_t i = 0; i < text.size();) {
        const bool afterWord = i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]));
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i);
            if (i != std::string::npos) i += 2;
        } else if (text[i] == '"' && i > 0 && text[i - 1] == 'R') {
            end();
            const std::string closing = ")" + text.substr(i + 1, text.find('(', i) - i - 1) + "\"";
            i = text.find(closing, i);
            if (i != std::string::npos) i += closing.size();
        } else if (text[i] == '"' || (text[i] == '\'' && !afterWord)) {
            const char quote = text[i];
            std::size_t close = i + 1;
            while (close < text.size() && text[close] != quote)
                close += text[close] == '\\' ? 2 : 1;
            if (quote == '"') {
                joined = joined.value_or("") + text.substr(i + 1, close - i - 1);
            } else {
                end();
            }
            i = close + 1;
        } else {
            if (!std::isspace(static_cast<unsigned char>(text[i]))) end();
            ++i;
        }
    }
    end();
    return found;
}

// The program's sources, each as its text.
std::vector<std::string> Sources() {
    std::vector<std::string> sources;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KARVELIN_SOURCE_DIR "/src")) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".cpp" || extension == ".h") {
            sources.push_back(test::ReadFile(entry.path().string()));
        }
    }
    return sources;
}

// Every text the program's code looks up by a literal key (Message, Key, MessageText), found in
// the sources: a new text without its line in both language files fails here, not in a window.
TEST(LanguageFiles, HoldEveryMessageTheCodeLooksUp) {
    static const std::regex call(
        R"re(\b(?:Message|Key|MessageText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re");
    const ProfileFile german(kLanguageFolder + "deutsch.lng");
    const ProfileFile english(kLanguageFolder + "english.lng");
    // Or a choice between two such keys (a singular and a plural).
    static const std::regex choice(
        R"re(\b(?:Message|Key|MessageText)\([^"();]*\?\s*((?:"(?:[^"\\]|\\.)*"\s*)+):\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re");
    std::vector<std::string> keys;
    for (const std::string& text : Sources()) {
        for (const std::regex* pattern : {&call, &choice}) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), *pattern);
                 it != std::sregex_iterator(); ++it) {
                for (std::size_t group = 1; group < it->size(); ++group) {
                    if (auto key = JoinedLiterals((*it)[group].str())) keys.push_back(*key);
                }
            }
        }
    }
    EXPECT_GT(keys.size(), MessageKeys().size() / 2) << "the sources were not read";
    const std::string absent = "\x01";
    for (const std::string& key : keys) {
        EXPECT_NE(german.readString("Messages", key, absent), absent) << key;
        EXPECT_NE(english.readString("Messages", key, absent), absent) << key;
    }
}

// A key that no text of the program spells any more is a translation nobody sees.
TEST(LanguageFiles, HoldNoMessageTheCodeNoLongerHas) {
    std::set<std::string> texts;
    for (const std::string& source : Sources()) {
        for (std::string& literal : StringLiterals(source)) texts.insert(std::move(literal));
    }
    for (const std::string& key : MessageKeys()) EXPECT_TRUE(texts.contains(key)) << key;
}

// Both files list the same keys in the same order, each once: a second line of a key is never
// read, and a key missing from one file shows German there.
TEST(LanguageFiles, ListTheSameKeysInTheSameOrderEachOnce) {
    for (const char* section : {"Translations", "Messages"}) {
        SCOPED_TRACE(section);
        const std::vector<std::string> german = SectionKeys("deutsch.lng", section);
        EXPECT_EQ(SectionKeys("english.lng", section), german);
        std::set<std::string> seen;
        for (const std::string& key : german) EXPECT_TRUE(seen.insert(key).second) << key;
    }
}

TEST(LanguageFiles, TranslateNoPropertyBeyondTheListedOnes) {
    std::set<std::string> listed;
    for (const std::string& entry : ProgramTranslatableProperties()) listed.insert(Trimmed(entry));
    for (const std::string& key : SectionKeys("deutsch.lng", "Translations")) {
        EXPECT_TRUE(listed.contains(key)) << key;
    }
}

TEST(LanguageFiles, AreWindows1252OnDisk) {
    const std::string bytes = test::ReadFile(kLanguageFolder + "deutsch.lng");
    EXPECT_NE(bytes.find("Dateigr\xF6\xDF"
                         "e (Byte)"),
              std::string::npos);
    EXPECT_EQ(bytes.find('\xC3'), std::string::npos) << "UTF-8 bytes in a Windows-1252 file";
    const std::string english = test::ReadFile(kLanguageFolder + "english.lng");
    EXPECT_NE(english.find("Die Datei \xBB%s\xAB ist nicht vorhanden."), std::string::npos);
}

class EnglishMessagesTest : public ::testing::Test {
protected:
    test::ScopedMessageLanguage english{kLanguageFolder + "english.lng"};
};

TEST_F(EnglishMessagesTest, ComposedMessagesComeOutInEnglish) {
    EXPECT_EQ(ComposeMessage({Literal("data.zip"), Fixed(" "), Key("wurde im Ordner"), LineBreak(),
                              Literal("/media/stick/"), LineBreak(), Key("in %d Teile geteilt.")},
                             {std::int64_t{3}}),
              "data.zip was split in the folder\r/media/stick/\rinto 3 parts.");
    EXPECT_EQ(
        ComposeMessage({Key("Die Datei »%s« ist nicht vorhanden."), LineBreak(),
                        Key("Aktuelle Versionen finden sie unter"), LineBreak(), Fixed("%s.")},
                       {std::string("whatsnew.htm"), std::string("https://x.example/")}),
        "The file “whatsnew.htm” does not exist.\rCurrent versions can be found "
        "at\rhttps://x.example/.");
}

TEST(LanguageFileFallback, TranslationWithUnfittingPlaceholdersFallsBackToGerman) {
    test::TempFolder folder;
    std::string english = test::ReadFile(kLanguageFolder + "english.lng");
    const std::string good = "=into %d parts.";
    english.replace(english.find(good), good.size(), "=into %s parts of %d.");
    test::WriteFile(folder.file("english.lng"), english);
    const test::ScopedMessageLanguage language(folder.file("english.lng"));

    EXPECT_EQ(Message("in %d Teile geteilt.", {std::int64_t{3}}), "in 3 Teile geteilt.");
    // The other pieces of a composed message fall back with it, so no mixture is shown.
    EXPECT_EQ(ComposeMessage({Key("wurde im Ordner"), LineBreak(), Key("in %d Teile geteilt.")},
                             {std::int64_t{3}}),
              "wurde im Ordner\rin 3 Teile geteilt.");
    EXPECT_EQ(Message("Bitte legen Sie den nächsten Datenträger ein."),
              "Please insert the next disk.");
}

}  // namespace
}  // namespace karvelin
