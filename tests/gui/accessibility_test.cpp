// The window and the settings dialog as a screen reader and a keyboard user meet them.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "app/dialogs/frm_info.h"
#include "frm_main_fixture.h"

namespace karvelin::test {
namespace {

using AccessibilityTest = FrmMainFixture;

// The widgets behind the accessible tree of `root`, in the order a screen reader lists them.
void Walk(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& out) {
    if (!node) return;
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), out);
}

std::vector<QAccessibleInterface*> AccessibleTree(QWidget* root) {
    std::vector<QAccessibleInterface*> nodes;
    Walk(QAccessible::queryAccessibleInterface(root), nodes);
    return nodes;
}

// Every control Tab can reach carries a name a screen reader can say.
std::vector<std::string> Unnamed(QWidget* root) {
    std::vector<std::string> unnamed;
    for (QAccessibleInterface* node : AccessibleTree(root)) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        // A box's popup and field are parts of the box, the pages' container is named by its
        // tabs.
        if (!widget || !(widget->focusPolicy() & Qt::TabFocus) || widget->window() != root ||
            !widget->isVisibleTo(root) || widget->focusProxy() ||
            qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QTabWidget*>(widget)) {
            continue;
        }
        // A box is named by its label through the "labelled by" relation, the way screen
        // readers here take it; its name is what it holds.
        const bool labelled = !node->relations(QAccessible::Label).isEmpty();
        if (node->text(QAccessible::Name).trimmed().isEmpty() && !labelled) {
            unnamed.push_back(widget->objectName().toStdString() + " (" +
                              widget->metaObject()->className() + ")");
        }
    }
    return unnamed;
}

// The names of the widgets in `root`'s Tab chain, each once.
std::vector<std::string> TabChain(QWidget* root, const std::string& start) {
    std::vector<std::string> chain;
    QWidget* widget = root;
    do {
        widget = widget->nextInFocusChain();
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty() &&
            widget->window() == root) {
            chain.push_back(widget->objectName().toStdString());
        }
    } while (widget != root);
    // The chain is a ring; it is read from its first control.
    const auto first = std::find(chain.begin(), chain.end(), chain.empty() ? "" : start);
    std::rotate(chain.begin(), first, chain.end());
    return chain;
}

// `wanted` stands in `chain` in this order, other controls between them allowed.
::testing::AssertionResult InOrder(const std::vector<std::string>& chain,
                                   const std::vector<std::string>& wanted) {
    auto at = chain.begin();
    for (const std::string& name : wanted) {
        at = std::find(at, chain.end(), name);
        if (at == chain.end()) return ::testing::AssertionFailure() << name << " out of order";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(AccessibilityTest, EveryControlOfTheWindowHasANameAndTabFollowsTheLayout) {
    EXPECT_EQ(Unnamed(window.get()), std::vector<std::string>{});
    const std::vector<std::string> chain = TabChain(window.get(), "ChkDelete");
    EXPECT_TRUE(InOrder(
        chain, {"ChkDelete",  "TreeSrc",     "LstSrc",       "CbxDstSize",       "CbxDstCount",
                "BtnRecalc",  "CbxDstExt",   "ChkBatch",     "CbxChecksum",      "EdtRecovery",
                "RadSameDir", "RadOtherDir", "BtnNewFolder", "TreeDst",          "LstDst",
                "BtnSplit",   "BtnUnSplit",  "BtnVerify",    "BtnAktualisieren", "BtnOptimize",
                "BtnInfo",    "BtnHelp",     "BtnClose"}));

    // The fields are labelled by their captions, not only named by what they hold.
    for (const char* field : {"CbxDstSize", "CbxDstCount", "CbxDstExt"}) {
        const auto labels = QAccessible::queryAccessibleInterface(control<QWidget>(field))
                                ->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << field;
        EXPECT_FALSE(labels.front().first->text(QAccessible::Name).isEmpty()) << field;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control<QWidget>("ChkBatch"))
                  ->text(QAccessible::Name),
              "Batch-Datei");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control<QWidget>("BtnClose"))
                  ->text(QAccessible::Name),
              "Karvelin beenden");

    // The source half is read before the target half.
    const auto nodes = AccessibleTree(window.get());
    const auto position = [&](const char* name) {
        return std::find_if(nodes.begin(), nodes.end(), [&](QAccessibleInterface* node) {
            return node->object() && node->object()->objectName() == QLatin1String(name);
        });
    };
    EXPECT_LT(position("TreeSrc") - nodes.begin(), position("TreeDst") - nodes.begin());
}

TEST_F(AccessibilityTest, EveryControlOfTheSettingsDialogHasANameAndItsTabsAKey) {
    TFrmInfo info;
    info.show();
    for (int tab = 0; tab < info.PageControl->count(); ++tab) {
        info.PageControl->setCurrentIndex(tab);
        EXPECT_EQ(Unnamed(&info), std::vector<std::string>{}) << tab;
    }
    EXPECT_TRUE(InOrder(TabChain(&info, "PageControl"), {"PageControl", "BtnOK", "BtnCancel"}));
    QString keys;
    for (int tab = 0; tab < info.PageControl->count(); ++tab) {
        const QString text = info.PageControl->tabText(tab);
        ASSERT_TRUE(text.contains(QLatin1Char('&'))) << text.toStdString();
        const QChar key = text[text.indexOf(QLatin1Char('&')) + 1].toLower();
        EXPECT_FALSE(keys.contains(key)) << text.toStdString();
        keys += key;
    }
}

// Shift+F10 opens the focused view's menu, as the Menu key does, each entry with a key of its own.
TEST_F(AccessibilityTest, ShiftF10OpensTheContextMenuWithAKeyForEachEntry) {
    WriteFile(source.file("film.avi"), "x");
    click("film.avi");
    for (const char* view : {"LstSrc", "TreeSrc"}) {
        SCOPED_TRACE(view);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        focus(view);
        QStringList entries;
        // The menu may open at once or from the event loop; it is read and closed from inside
        // its own loop either way.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator()) entries << action->text();
            }
            menu->close();
            closer.stop();
        });
        closer.start();
        press(Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(Eventually([&] { return !closer.isActive(); }));
        closer.stop();
        ASSERT_FALSE(entries.isEmpty());
        QString keys;
        for (const QString& entry : entries) {
            const qsizetype amp = entry.indexOf(QLatin1Char('&'));
            ASSERT_GE(amp, 0) << entry.toStdString();
            EXPECT_FALSE(keys.contains(entry[amp + 1].toLower())) << entry.toStdString();
            keys += entry[amp + 1].toLower();
        }
    }
}

}  // namespace
}  // namespace karvelin::test
