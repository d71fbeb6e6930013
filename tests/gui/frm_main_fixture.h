#pragma once

// A main window over two fresh folders, with scripted answers and drives with plenty of room.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "app/main_window/frm_main.h"
#include "app/views/file_list.h"
#include "support/fake_drives.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace karvelin::test {

inline QString Q(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The folder without its trailing separator, as the views name it.
inline std::string Bare(const TempFolder& folder) {
    std::string path = folder.path();
    path.pop_back();
    return path;
}

// Lets the event loop run until `condition` holds; false when it did not within five seconds.
template <typename Condition>
bool Eventually(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
}

class FrmMainFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kPlenty = std::int64_t{1} << 40;

    void SetUp() override {
        drives.set(Bare(source), kPlenty).set(Bare(target), kPlenty);
        window = std::make_unique<TFrmMain>();
        window->setPrompts(prompts);
        window->setDrives(drives);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Files written before the lists have read their folders might be missed by them.
        QSignalSpy sourceRead(control<FileList>("LstSrc"), &FileList::folderLoaded);
        QSignalSpy targetRead(control<FileList>("LstDst"), &FileList::folderLoaded);
        window->setSourceFolder(Q(Bare(source)));
        window->setTargetFolder(Q(Bare(target)));
        const auto hasRead = [](const QSignalSpy& spy, const TempFolder& folder) {
            for (const QList<QVariant>& loaded : spy) {
                if (loaded.front().toString() == Q(Bare(folder))) return true;
            }
            return false;
        };
        ASSERT_TRUE(
            Eventually([&] { return hasRead(sourceRead, source) && hasRead(targetRead, target); }));
    }

    template <typename T>
    T* control(const char* name) {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    QString box(const char* name) { return control<QComboBox>(name)->currentText(); }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }

    // Waits until the source list shows `name` from its own reading of the folder. A file
    // written while the list reads the folder shows up once that reading is done.
    bool listed(const std::string& name) {
        auto* list = control<QAbstractItemView>("LstSrc");
        return Eventually([&] {
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row) {
                if (list->model()->index(row, 0, root).data() == Q(name)) return true;
            }
            return false;
        });
    }

    // Selects the way the start-up does, and waits until it is done.
    bool select(const std::string& name) {
        if (std::filesystem::exists(source.file(name)) && !listed(name)) return false;
        bool done = false;
        bool found = false;
        window->selectSourceFile(Q(source.file(name)), [&](bool result) {
            done = true;
            found = result;
        });
        return Eventually([&] { return done; }) && found;
    }

    // Clicks the file in the source list, as the user does.
    void click(const std::string& name) {
        ASSERT_TRUE(listed(name)) << name;
        auto* list = control<FileList>("LstSrc");
        const QModelIndex index = list->indexOf(Q(source.file(name)));
        ASSERT_TRUE(index.isValid()) << name;
        ASSERT_TRUE(Eventually([&] { return !list->visualRect(index).isEmpty(); })) << name;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // Waits until a split or join started just now is over, its closing messages shown.
    bool idle() {
        return QTest::qWaitFor([&] { return !window->isBusy(); }, 60000);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    // Moves the focus to `name`, as Tab or a click does.
    void focus(const char* name) {
        QWidget* widget = control<QWidget>(name);
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Eventually([&] { return widget->hasFocus(); })) << name;
    }

    void type(const char* name, const QString& text) {
        focus(name);
        auto* field = control<QComboBox>(name);
        field->clearEditText();
        QTest::keyClicks(field, text);
    }

    ScopedMessageLanguage messageLanguage;
    TempFolder source;
    TempFolder target;
    FakeDrives drives;
    ScriptedPrompts prompts;
    std::unique_ptr<TFrmMain> window;
};

}  // namespace karvelin::test
