/*
 * Checks the type text and icon that the shared provider gives a file. Members of a split set are
 * recognised by name alone and share one icon, which is compared through its cache key. The type
 * texts come from the message language, and readTexts() has to be called after a language change
 * before type() shows it.
 */
#include "app/views/cheap_icon_provider.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin::test {
namespace {

TEST(CheapIconProvider, NamesWhatASetMemberIsAndOtherFilesByTheirExtension) {
    TempFolder folder;
    const struct {
        const char* name;
        const char* type;
        bool member;
    } cases[] = {
        {"film.001", "Teildatei", true},
        {"film.999", "Teildatei", true},
        {"film.05", "Teildatei", true},
        {"film.KVL", "Beschreibungsdatei", true},
        {"film.kvl", "Beschreibungsdatei", true},
        {"film.bat", "Batch-Datei", true},
        {"film.SHA256", "Prüfsummen-Datei", true},
        {"film.000", nullptr, false},
        {"film.1000", nullptr, false},
        {"notes.txt", nullptr, false},
    };
    CheapIconProvider& provider = CheapIconProvider::Shared();
    // The reference icon is asked for a name that was never written to the folder, so nothing but
    // the name can decide it.
    const qint64 memberIcon = provider.icon(QFileInfo(folder.file("a.001").c_str())).cacheKey();
    for (const auto& c : cases) {
        // What a file holds does not count: a text file named like a part is a part.
        WriteFile(folder.file(c.name), "plain text\n");
        const QFileInfo file(QString::fromStdString(folder.file(c.name)));
        // A null type means that only the icon is compared.
        if (c.type) {
            EXPECT_EQ(provider.type(file).toStdString(), c.type) << c.name;
        }
        // The comparison works both ways: film.999 must share the icon, while film.000 and
        // film.1000 must not.
        EXPECT_EQ(provider.icon(file).cacheKey() == memberIcon, c.member) << c.name;
    }
    EXPECT_EQ(provider.type(QFileInfo(QString::fromStdString(folder.file("notes.txt")))),
              QStringLiteral("plain text document"));
    EXPECT_NE(provider.icon(QFileInfo(QString::fromStdString(folder.path()))).cacheKey(),
              memberIcon);
}

TEST(CheapIconProvider, TakesTheTypeTextsFromTheLanguage) {
    {
        const ScopedMessageLanguage english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
        CheapIconProvider::Shared().readTexts();
        EXPECT_EQ(CheapIconProvider::Shared().type(QFileInfo(QStringLiteral("/x/film.001"))),
                  QStringLiteral("Part file"));
        EXPECT_EQ(CheapIconProvider::Shared().type(QFileInfo(QStringLiteral("/x/film.sha256"))),
                  QStringLiteral("Checksum file"));
    }
    // The provider outlives this test, so the German texts are read back in once the English scope
    // has ended.
    CheapIconProvider::Shared().readTexts();
    EXPECT_EQ(CheapIconProvider::Shared().type(QFileInfo(QStringLiteral("/x/film.KVL"))),
              QStringLiteral("Beschreibungsdatei"));
}

}  // namespace
}  // namespace karvelin::test
