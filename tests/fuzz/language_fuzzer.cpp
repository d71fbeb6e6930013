// Translates a small copy of the program's forms and composes every message from a hostile
// language file. A language file may change what a control says, never whether it can be used,
// and every message must come out as text a box can show.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/language/language.h"
#include "fuzz_scratch.h"
#include "lang/message_text.h"
#include "lang/translatable_properties.h"
#include "platform/ansi_codec.h"

namespace {

using karvelin::Fixed;
using karvelin::Key;
using karvelin::LineBreak;
using karvelin::Literal;
using karvelin::MessageArg;
using karvelin::MessagePiece;

// Aborts so that the fuzzer counts the input as a crash and keeps it.
void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

template <typename Widget>
Widget* Add(QWidget* parent, const char* name) {
    // A parent deletes its children, so the plain pointer is no leak. A widget made with a null
    // parent must be handed to an owner, as addTab does with the tab pages.
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Two top-level forms that own the widgets below them. They are built anew for each input, so
// nothing one language file did to a widget carries over to the next.
struct Forms {
    std::unique_ptr<QWidget> main = std::make_unique<QWidget>();
    std::unique_ptr<QDialog> info = std::make_unique<QDialog>();

    Forms() {
        main->setObjectName("FrmMain");
        Add<QGroupBox>(main.get(), "PnlSrc");
        Add<QLabel>(main.get(), "LblFileSelected");
        Add<QLabel>(main.get(), "LblDstSize");
        Add<QCheckBox>(main.get(), "ChkDelete");
        Add<QTreeView>(main.get(), "TreeSrc");
        // Starts disabled, as LblHidden starts hidden, so a language file that enables or shows a
        // control is noticed as well as one that disables or hides it.
        Add<QToolButton>(main.get(), "BtnSplit")->setEnabled(false);
        Add<QToolButton>(main.get(), "BtnRecalc");
        Add<QRadioButton>(main.get(), "RadSameDir");
        Add<QComboBox>(main.get(), "CbxDstSize");
        Add<QProgressBar>(main.get(), "Gauge");
        Add<QLabel>(main.get(), "LblHidden")->hide();
        info->setObjectName("FrmInfo");
        auto* tabs = Add<QTabWidget>(info.get(), "PageControl");
        tabs->addTab(Add<QWidget>(nullptr, "TabInfo"), "Info");
        tabs->addTab(Add<QWidget>(nullptr, "TabAllgemein"), "Allgemein");
        // Index 1 is the second page added, "TabAllgemein", so this box sits one level deeper than
        // the other controls.
        Add<QCheckBox>(tabs->widget(1), "ChkHints");
        Add<QPushButton>(info.get(), "BtnCancel");
    }

    // Returns the two forms first and then their descendants. findChildren searches all levels, so
    // widgets that Qt itself creates inside a tab widget or a combo box are included. Callers
    // compare results by position, which works while the widget tree stays the same.
    std::vector<QWidget*> widgets() const {
        std::vector<QWidget*> all = {main.get(), info.get()};
        // The casts give both entries the same type; a list of QWidget* and QDialog* would not
        // compile here.
        for (QWidget* form :
             {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(info.get())}) {
            for (QWidget* child : form->findChildren<QWidget*>()) all.push_back(child);
        }
        return all;
    }
};

struct UsableState {
    bool enabled;
    bool hidden;
    // Lets two whole vectors of states be compared with one operator, their lengths included.
    bool operator==(const UsableState&) const = default;
};

std::vector<UsableState> Usable(const Forms& forms) {
    std::vector<UsableState> states;
    for (QWidget* widget : forms.widgets()) {
        // isVisible would be false for every widget, since the forms are never shown, whereas
        // isHidden tells which child was hidden on its own account. isEnabled also reflects a
        // disabled parent.
        states.push_back({widget->isEnabled(), widget->isHidden()});
    }
    return states;
}

// The program's entries, and the first keys the file spells out, so odd paths reach the lookup
// too. Every lookup reads the whole file, so more keys would only slow the fuzzer down.
QStringList PropertiesFor(const std::string& input) {
    QStringList properties;
    for (const std::string& entry : karvelin::ProgramTranslatableProperties()) {
        properties.append(QString::fromStdString(entry));
    }
    const QString text = QString::fromStdString(karvelin::AnsiToUtf8(input));
    int added = 0;
    // Splitting at each CR and each LF turns CRLF into an extra empty line, which has no '=' and
    // is skipped below.
    for (const QString& line : text.split(QRegularExpression("[\r\n]"))) {
        // indexOf gives -1 for a line without '=' and 0 for one with an empty key, and both fail
        // the test. The counter is reached only by lines that pass it, so exactly the first 16
        // keys are added, with `added` running from 0 to 15.
        if (const auto equals = line.indexOf('='); equals > 0 && added++ < 16) {
            properties.append(line.left(equals));
        }
    }
    return properties;
}

// A message in pieces, with the values for its placeholders listed in the order they appear.
struct ComposedMessage {
    std::vector<MessagePiece> pieces;
    std::vector<MessageArg> args;
};

const std::vector<ComposedMessage>& Catalogue() {
    const std::string again = "Möchten Sie den Zielordner wechseln?";
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. Some data looks like a placeholder on purpose: the literal "/tmp/%s/" stands
    // beside the single argument 3, which belongs to "in %d Teile geteilt.", and one argument is
    // itself "/tmp/a%d.zip".
    static const std::vector<ComposedMessage> messages = {
        {{Key("Der Wert muss größer als 0 sein.")}, {}},
        {{Key("Größe oder Anzahl der Zieldateien muss angegeben werden.")}, {}},
        {{Key("Sie können die Datei in maximal 999 splitten.")}, {}},
        {{Literal("50% von film.avi"), Fixed(" "), Key("wurde im Ordner"), LineBreak(),
          Literal("/tmp/%s/"), LineBreak(), Key("in %d Teile geteilt.")},
         {std::int64_t{3}}},
        {{Key("Die KVL-Datei konnte nicht gelesen und deshalb die"), LineBreak(),
          Key("Dateiendung für die Zieldatei nicht ermittelt werden."), LineBreak(),
          Key("Bitte geben Sie die Endung von Hand ein.")},
         {}},
        {{Key("Die Dateiendung für die Zieldatei muss angegeben werden.")}, {}},
        {{Key("Wollen Sie die bestehende Datei %s überschreiben?")}, {std::string("/tmp/a%d.zip")}},
        {{Key("Die Datei %s wurde nicht zusammengesetzt.")}, {std::string("/tmp/a.zip")}},
        {{Key("Bitte legen Sie den nächsten Datenträger ein.")}, {}},
        {{Literal("/tmp/a.zip"), Fixed(" "), Key("wurde zusammengesetzt."), LineBreak(),
          Key("Die Teildateien wurden gelöscht.")},
         {}},
        {{Key("Sie können keine weiteren Teildateien nach %s splitten."), LineBreak(), Key(again)},
         {std::string("/media/disk/")}},
        {{Key("Sie können keine Dateien nach %s kitten."), LineBreak(), Key(again)},
         {std::string("/media/disk/")}},
        {{Key("Folgende Dateien/Ordner befinden sich auf %s. Sollen sie gelöscht werden?")},
         {std::string("/media/disk/")}},
        {{Key("%.0n Bytes frei")}, {std::int64_t{1456128}}},
        {{Key("Geben Sie einen gültigen Split-Verzeichnispfad ein.")}, {}},
        {{Key("Geben Sie einen gültigen Kitt-Verzeichnispfad ein.")}, {}},
        {{Key("Die Datei »%s« ist nicht vorhanden."), LineBreak(),
          Key("Aktuelle Versionen finden sie unter"), LineBreak(), Fixed("%s.")},
         {std::string("whatsnew.htm"), std::string("https://example.org/")}},
    };
    return messages;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Has to come before the application object, which chooses its platform plugin when it is
    // built. "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets can only be created while a QApplication exists, so it is static and made once,
    // before the first input.
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = karvelin::fuzz::WriteScratchFile("english.lng", data, size);

    Forms forms;
    // Taken from the same forms just before the translation, so a difference found later comes
    // from the language file.
    const auto before = Usable(forms);
    karvelin::TLanguage language;
    language.setSeparator(",");
    language.setProperties(PropertiesFor(input));
    language.setLanguageFile(QString::fromStdString(path));
    // A TranslationError is an accepted outcome for a bad file. Another kind of exception is not
    // caught and ends the run as a finding.
    try {
        language.Translate();
    } catch (const karvelin::TranslationError&) {
        // An integer property with a value that is no number: reported to the caller.
    }
    // Also checked after a failed translation, since some controls may have been changed before
    // the error was thrown.
    if (Usable(forms) != before) Fail("a language file changed whether a control can be used");

    for (const ComposedMessage& message : Catalogue()) {
        const std::string text = karvelin::ComposeMessage(message.pieces, message.args);
        if (!karvelin::IsValidUtf8(text)) Fail("message is no text a box can show: " + text);
        // The returned text is dropped; the call is there so that the lookup runs against the
        // hostile file. front() is valid because each entry of the catalogue has at least one
        // piece.
        language.MessageText(QString::fromStdString(message.pieces.front().text));
    }
    language.setLanguageFile(QString());
    return 0;
}
