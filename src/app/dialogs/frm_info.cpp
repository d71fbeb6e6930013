/*
 * Builds the settings and about dialog in code, one function for each tab, and carries its options
 * between the controls and a Settings value. The constructor runs the tab functions first, since
 * they set the widget pointers that the handlers use. takeSettings fills the controls, whose
 * toggled signals switch dependent controls on and off, and giveSettings reads them back. On the
 * way out, done lets FormCloseQuery stop an OK and then tidies the part size. LoadLanguage stands
 * apart from this path: it changes the language at once, without waiting for OK.
 */
#include "app/dialogs/frm_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core_path.h"
#include "app/desktop/help.h"
#include "app/dialogs/qt_prompts.h"
#include "app/language/language.h"
#include "app/language/qt_translations.h"
#include "app/main_window/digit_key_filter.h"
#include "app/main_window/hint_names.h"
#include "app/named_widget.h"
#include "lang/message_text.h"
#include "lang/product_links.h"
#include "lang/translatable_properties.h"
#include "platform/paths.h"
#include "settings/settings.h"
#include "split/media_presets.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

// A small flag of horizontal stripes, the picture of a language in CmbLanguage.
QIcon StripedFlag(std::initializer_list<QColor> stripes) {
    QPixmap flag(20, 12);
    QPainter painter(&flag);
    // Whole-number division: three stripes on 12 rows get 4 rows each. The number of stripes has
    // to divide 12, as the pixmap isn't cleared first and rows left over would keep undefined
    // pixels; an empty list would divide by zero.
    const int height = flag.height() / static_cast<int>(stripes.size());
    int top = 0;
    for (const QColor& colour : stripes) {
        painter.fillRect(0, top, flag.width(), height, colour);
        top += height;
    }
    return QIcon(flag);
}

// Paints in layers on a blue ground: white bars 4 pixels wide come first, then red bars 2 pixels
// wide on their middle. The upright one covers columns 8 to 11 in white and 9 to 10 in red, so one
// white pixel stays on either side. Painting red first would hide it.
QIcon CrossFlag() {
    QPixmap flag(20, 12);
    flag.fill(QColor(0x01, 0x21, 0x69));
    QPainter painter(&flag);
    painter.fillRect(8, 0, 4, 12, Qt::white);
    painter.fillRect(0, 4, 20, 4, Qt::white);
    painter.fillRect(9, 0, 2, 12, QColor(0xC8, 0x10, 0x2E));
    painter.fillRect(0, 5, 20, 2, QColor(0xC8, 0x10, 0x2E));
    return QIcon(flag);
}

// Blue, underlined, borderless on the dialog's face colour, with the hand cursor.
void GiveLinkLook(QWidget* link) {
    QPalette palette = link->palette();
    // A label draws its text in WindowText and an edit in Text, so both are set and one function
    // serves both kinds of widget.
    palette.setColor(QPalette::WindowText, Qt::blue);
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    link->setPalette(palette);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    // Read-only resets an edit's cursor, so the hand comes after it.
    if (auto* edit = qobject_cast<QLineEdit*>(link)) {
        edit->setReadOnly(true);
        edit->setFrame(false);
    }
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::NoFocus);
    link->setToolTip(QString());
}

// A read-only field that only a folder button fills.
QLineEdit* FolderField(const char* name) {
    auto* edit = Named(new QLineEdit, name);
    edit->setReadOnly(true);
    // Leaves the field out of the tab order, yet a click can still focus it, so that a long path
    // can be scrolled, selected and copied.
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

QToolButton* FolderButton(const char* name) {
    auto* button = Named(new QToolButton, name);
    button->setText(QStringLiteral("..."));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Verzeichnis selektieren"));
    return button;
}

// Two radio buttons on a panel of their own, so that each pair is one group.
QWidget* RadioPair(QRadioButton* first, QRadioButton* second) {
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    return panel;
}

// The row has no parent when it is returned. Adding it to a tab's layout hands it over and makes
// the widgets children of that tab. The default indent equals the left margin in RadioPair, so
// rows and radio buttons line up below their check box.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int indent = 16) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(indent, 0, 0, 0);
    for (QWidget* widget : widgets) row->addWidget(widget);
    return row;
}

// The three lines above the web address, each a message of its own: a language file holds no
// line breaks.
QString WebAddressIntroduction() {
    return QString::fromStdString(Message("Die jeweils aktuelle Version von Karvelin")) + '\n' +
           QString::fromStdString(Message("erhalten Sie kostenlos unter der")) + '\n' +
           QString::fromStdString(Message("folgenden Adresse im Internet:"));
}

}  // namespace

// ownPrompts_ is declared before prompts_ in the class and so is built first; prompts_ can then
// point at it until setPrompts names another. The program folder starts as the folder of the
// executable, until setProgramFolder replaces it.
TFrmInfo::TFrmInfo(QWidget* parent)
    // Customised, so the window manager is told of the close button alone.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ownPrompts_(std::make_unique<QtPrompts>(this)),
      prompts_(ownPrompts_.get()),
      programFolder_(QCoreApplication::applicationDirPath()) {
    setObjectName(QStringLiteral("FrmInfo"));
    setWindowTitle(QStringLiteral("Einstellungen"));

    PageControl = Named(new QTabWidget, "PageControl");
    PageControl->addTab(createInfoTab(), QStringLiteral("&Info"));
    PageControl->addTab(createSendToTab(), QStringLiteral("&Verknüpfung"));
    PageControl->addTab(createGeneralTab(), QStringLiteral("&Allgemein"));

    BtnOK = Named(new QPushButton(QStringLiteral("OK")), "BtnOK");
    BtnOK->setDefault(true);
    BtnCancel = Named(new QPushButton(QStringLiteral("Abbrechen")), "BtnCancel");
    // Both buttons, like Esc and the close box, end in the virtual done(), where the checks are
    // made. A new way to close the dialog should go through accept or reject too.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    Language = Named(new TLanguage(this), "Language");
    Language->setSeparator(QStringLiteral(","));
    QStringList properties;
    for (const std::string& entry : ProgramTranslatableProperties()) {
        properties << QString::fromStdString(entry);
    }
    Language->setProperties(properties);

    // F1 opens nothing here: the dialog only emits the help context, and whoever is connected to
    // helpRequested shows the page.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { emit helpRequested(kSettingsHelp); });

    LblLanguage->setBuddy(CmbLanguage);
    LblSplitSize->setBuddy(CbxDstSize);
    new HintNames(*this);

    // The size is the larger of the two in each direction: a hint of 280 by 330 gives 298 by 330.
    // It is taken once, after the tabs are filled, because the hint depends on their contents.
    setFixedSize(sizeHint().expandedTo(QSize(298, 309)));
}

// Defined here and not in the header, where QtPrompts is only declared: the unique_ptr needs the
// complete type to delete it.
TFrmInfo::~TFrmInfo() = default;

QWidget* TFrmInfo::createInfoTab() {
    TabInfo = Named(new QWidget, "TabInfo");
    Img = Named(new QLabel, "Img");
    Img->setFixedSize(32, 32);
    LblProductName = Named(new QLabel(QStringLiteral("Karvelin")), "LblProductName");
    QFont productFont(QStringLiteral("Serif"), 20, QFont::Bold);
    productFont.setStyleHint(QFont::Serif);
    LblProductName->setFont(productFont);
    LblVersion = Named(new QLabel(QStringLiteral("Version %s")), "LblVersion");
    LblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    LblMailTo = Named(new QLabel(QStringLiteral("mailto:  ")), "LblMailTo");
    EdtEmail = Named(new QLineEdit(QString::fromLatin1(kContactAddress)), "EdtEmail");
    Label10 = Named(new QLabel(WebAddressIntroduction()), "Label10");
    Label10->setAlignment(Qt::AlignCenter);
    EdtWWW = Named(new QLineEdit(QString::fromLatin1(kWebAddressGerman)), "EdtWWW");
    EdtWWW->setAlignment(Qt::AlignCenter);
    // The casts give the list one element type, which the loop can't deduce from a mix of labels
    // and edits.
    for (QWidget* link : {static_cast<QWidget*>(LblMailTo), static_cast<QWidget*>(EdtEmail),
                          static_cast<QWidget*>(EdtWWW)}) {
        GiveLinkLook(link);
        // Neither a label nor an edit has a clicked signal, so eventFilter watches for the mouse
        // button and calls the link's handler.
        link->installEventFilter(this);
    }

    LblLanguage = Named(new QLabel(QStringLiteral("Sprache / Language")), "LblLanguage");
    CmbLanguage = Named(new QComboBox, "CmbLanguage");
    // The order of the entries is the language index used by LoadLanguage and the settings:
    // deutsch is 0, english is 1. A new language goes at the end, or stored indexes would change
    // their meaning.
    CmbLanguage->addItem(
        StripedFlag({Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}),
        QStringLiteral("deutsch"));
    CmbLanguage->addItem(CrossFlag(), QStringLiteral("english"));
    // Only a choice of the user's loads a language; the settings store sets the index itself.
    connect(CmbLanguage, &QComboBox::activated, this, &TFrmInfo::CmbLanguageChange);

    auto* layout = new QVBoxLayout(TabInfo);
    auto* title = new QHBoxLayout;
    title->addWidget(Img);
    title->addWidget(LblProductName, 1);
    title->addWidget(LblVersion);
    layout->addLayout(title);
    auto* mail = new QHBoxLayout;
    mail->setSpacing(0);
    mail->addWidget(LblMailTo);
    mail->addWidget(EdtEmail, 1);
    layout->addLayout(mail);
    layout->addWidget(Label10);
    layout->addWidget(EdtWWW);
    layout->addStretch();
    auto* language = new QHBoxLayout;
    language->addWidget(LblLanguage);
    language->addWidget(CmbLanguage, 1);
    layout->addLayout(language);
    return TabInfo;
}

QWidget* TFrmInfo::createSendToTab() {
    TabSendTo = Named(new QWidget, "TabSendTo");
    ChkSendTo =
        Named(new QCheckBox(QStringLiteral("Verknüpfung zu Karvelin-Dateien")), "ChkSendTo");
    ChkAutomaticaly =
        Named(new QCheckBox(QStringLiteral("Automatisch splitten im")), "ChkAutomaticaly");
    RadSplitSrc = Named(new QRadioButton(QStringLiteral("Quellverzeichnis")), "RadSplitSrc");
    RadSplitSel = Named(new QRadioButton(QStringLiteral("gewählten Verzeichnis")), "RadSplitSel");
    RadSplitSrc->setChecked(true);
    EdtSplitFolder = FolderField("EdtSplitFolder");
    BtnSplittFolder = FolderButton("BtnSplittFolder");
    LblSplitSize = Named(new QLabel(QStringLiteral("Standardsplitgröße (Bytes)")), "LblSplitSize");
    CbxDstSize = Named(new QComboBox, "CbxDstSize");
    CbxDstSize->setEditable(true);
    // Enter adds nothing to the list by itself; CbxDstSizeExit does that, and only for text that
    // was read as a size.
    CbxDstSize->setInsertPolicy(QComboBox::NoInsert);
    for (const MediaPreset& preset : MediaPresets()) {
        CbxDstSize->addItem(QString::fromUtf8(preset.name));
    }
    CbxDstSize->setEditText(QStringLiteral("3.5\" HD"));
    // The box takes the keys and the focus and hands them on to its edit field.
    auto* digitsOnly = new DigitKeyFilter(CbxDstSize);
    CbxDstSize->installEventFilter(digitsOnly);
    CbxDstSize->lineEdit()->installEventFilter(digitsOnly);
    CbxDstSize->installEventFilter(this);
    LblKitt = Named(new QLabel(QStringLiteral("Automatisch kitten im")), "LblKitt");
    RadKittSrc = Named(new QRadioButton(QStringLiteral("Quellverzeichnis")), "RadKittSrc");
    RadKittSel = Named(new QRadioButton(QStringLiteral("gewählten Verzeichnis")), "RadKittSel");
    RadKittSrc->setChecked(true);
    EdtKittFolder = FolderField("EdtKittFolder");
    BtnKittFolder = FolderButton("BtnKittFolder");
    // Fits the two check boxes, which start off. The remaining dependent controls get their state
    // from ChkSendToClick, at the latest in showEvent.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{RadSplitSrc, RadSplitSel, RadKittSrc, RadKittSel,
                                         BtnSplittFolder, BtnKittFolder, CbxDstSize}) {
        widget->setEnabled(false);
    }

    // The toggled signal also fires when code changes a box, so takeSettings updates the dependent
    // controls without calling the handlers. It doesn't fire when the value stays the same.
    connect(ChkSendTo, &QCheckBox::toggled, this, &TFrmInfo::ChkSendToClick);
    connect(ChkAutomaticaly, &QCheckBox::toggled, this, &TFrmInfo::ChkAutomaticalyClick);
    connect(BtnSplittFolder, &QToolButton::clicked, this, &TFrmInfo::BtnSplittFolderClick);
    connect(BtnKittFolder, &QToolButton::clicked, this, &TFrmInfo::BtnKittFolderClick);

    auto* layout = new QVBoxLayout(TabSendTo);
    layout->addWidget(ChkSendTo);
    layout->addWidget(ChkAutomaticaly);
    layout->addWidget(RadioPair(RadSplitSrc, RadSplitSel));
    layout->addLayout(Row({EdtSplitFolder, BtnSplittFolder}));
    layout->addLayout(Row({LblSplitSize, CbxDstSize}));
    layout->addWidget(LblKitt);
    layout->addWidget(RadioPair(RadKittSrc, RadKittSel));
    layout->addLayout(Row({EdtKittFolder, BtnKittFolder}));
    layout->addStretch();
    return TabSendTo;
}

QWidget* TFrmInfo::createGeneralTab() {
    TabAllgemein = Named(new QWidget, "TabAllgemein");
    ChkHints = Named(new QCheckBox(QStringLiteral("Hinweise anzeigen")), "ChkHints");
    ChkShowSrcDst = Named(new QCheckBox(QStringLiteral("Bereichstitel anzeigen")), "ChkShowSrcDst");
    ChkGridLines =
        Named(new QCheckBox(QStringLiteral("Linien in der Dateiansicht anzeigen")), "ChkGridLines");
    ChkHints->setChecked(true);
    ChkShowSrcDst->setChecked(true);
    auto* layout = new QVBoxLayout(TabAllgemein);
    layout->addWidget(ChkHints);
    layout->addWidget(ChkShowSrcDst);
    layout->addWidget(ChkGridLines);
    layout->addStretch();
    return TabAllgemein;
}

void TFrmInfo::setPrompts(Prompts& prompts) { prompts_ = &prompts; }

// Loads nothing by itself; the folder is used from the next LoadLanguage on.
void TFrmInfo::setProgramFolder(const QString& folder) { programFolder_ = folder; }

void TFrmInfo::takeSettings(const Settings& settings) {
    ChkHints->setChecked(settings.hints);
    ChkShowSrcDst->setChecked(settings.showSrcDst);
    ChkGridLines->setChecked(settings.gridLines);
    ChkSendTo->setChecked(settings.sendTo);
    ChkAutomaticaly->setChecked(settings.automatic);
    // Both buttons of a pair are set because Qt ignores unchecking the checked button of an
    // exclusive group. With kittSel false and RadKittSel on, the first call does nothing, and it
    // is checking RadKittSrc that switches RadKittSel off.
    RadKittSel->setChecked(settings.kittSel);
    RadKittSrc->setChecked(!settings.kittSel);
    EdtKittFolder->setText(FromCorePath(settings.kittFolder));
    RadSplitSel->setChecked(settings.splitSel);
    RadSplitSrc->setChecked(!settings.splitSel);
    EdtSplitFolder->setText(FromCorePath(settings.splitFolder));
    CbxDstSize->setEditText(QString::fromStdString(settings.dstSize));
    const int language = settings.language.value_or(kDefaultLanguage);
    // An index outside the list shows no entry: with two languages, 2 or -3 both become -1.
    // Setting the index doesn't emit activated, so no language file is loaded here and
    // languageChosen_ depends on the settings alone.
    CmbLanguage->setCurrentIndex(language >= 0 && language < CmbLanguage->count() ? language : -1);
    languageChosen_ = settings.language.has_value();
}

// Writes only the options this dialog shows and leaves the other members of the value alone. The
// part size is read as the text in the field, not as a list index, because the user may have typed
// it.
void TFrmInfo::giveSettings(Settings& settings) const {
    settings.hints = ChkHints->isChecked();
    settings.showSrcDst = ChkShowSrcDst->isChecked();
    settings.gridLines = ChkGridLines->isChecked();
    settings.sendTo = ChkSendTo->isChecked();
    settings.automatic = ChkAutomaticaly->isChecked();
    settings.kittSel = RadKittSel->isChecked();
    settings.kittFolder = ToCorePath(EdtKittFolder->text());
    settings.splitSel = RadSplitSel->isChecked();
    settings.splitFolder = ToCorePath(EdtSplitFolder->text());
    settings.dstSize = CbxDstSize->currentText().toStdString();
    // Without a choice the box still shows the default language, but no value is stored, so the
    // default isn't turned into a choice.
    settings.language =
        languageChosen_ ? std::optional<int>(CmbLanguage->currentIndex()) : std::nullopt;
}

// Order matters: the file is set first, then Qt's texts and the captions are translated, and the
// address and its introduction come last. For an index other than 0 or 1 the path stays a folder,
// fails the file test and leaves the language as it was.
void TFrmInfo::LoadLanguage(int index) {
    QString path = QString::fromStdString(FolderWithBackslash(programFolder_.toStdString()));
    if (index == 0) path += QStringLiteral("deutsch.lng");
    if (index == 1) path += QStringLiteral("english.lng");
    // A missing file keeps the language in force.
    if (QFileInfo(path).isFile()) Language->setLanguageFile(path);
    // Qt's own texts follow the language in force, like ours.
    const bool english =
        QFileInfo(Language->LanguageFile()).fileName() == QLatin1String("english.lng");
    UseQtTranslations(english ? QStringLiteral("en") : QStringLiteral("de"));
    Language->Translate();
    // Handles what is queued, such as repaints, while clicks and keys wait, so the user can't
    // start another language change in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    EdtWWW->setText(QString::fromLatin1(WebAddressFor(LanguageFromIndex(index))));
    // The label joins three messages with line breaks, so it is put together again from the single
    // messages.
    Label10->setText(WebAddressIntroduction());
    emit languageLoaded(index);
}

void TFrmInfo::ChkSendToClick() {
    const bool associated = ChkSendTo->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ChkAutomaticaly, LblKitt, RadKittSrc, RadKittSel, BtnKittFolder, EdtKittFolder}) {
        widget->setEnabled(associated);
    }
    // The split controls depend on both check boxes, so their state is worked out in one place.
    // This call is needed even though ChkAutomaticaly itself hasn't changed.
    ChkAutomaticalyClick();
}

void TFrmInfo::ChkAutomaticalyClick() {
    // A disabled check box keeps its tick. With ChkAutomaticaly ticked but ChkSendTo off, the
    // split controls must still be disabled, hence the test of both.
    const bool automatic = ChkAutomaticaly->isChecked() && ChkSendTo->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             RadSplitSrc, RadSplitSel, EdtSplitFolder, BtnSplittFolder, LblSplitSize, CbxDstSize}) {
        widget->setEnabled(automatic);
    }
}

// Offers the present folder as the preset. Cancelling changes neither the field nor the radio
// buttons; a chosen folder also selects its radio button, so that the path takes effect without
// another click.
void TFrmInfo::ChooseFolder(QLineEdit* edit, QRadioButton* chosenFolderButton) {
    const std::optional<std::string> folder = prompts_->chooseFolder(ToCorePath(edit->text()));
    if (!folder) return;
    edit->setText(FromCorePath(*folder));
    chosenFolderButton->setChecked(true);
}

void TFrmInfo::BtnSplittFolderClick() { ChooseFolder(EdtSplitFolder, RadSplitSel); }

void TFrmInfo::BtnKittFolderClick() { ChooseFolder(EdtKittFolder, RadKittSel); }

// Runs on leaving the box and again on closing, so repeating it must do no harm. If 500000 is read
// as a valid size, the first run puts it at the top of the list, and the second finds it there and
// stops. Text without a byte count changes the field at most and is never listed.
void TFrmInfo::CbxDstSizeExit() {
    const PartSizeEntry entry = ReadPartSize(CbxDstSize->currentText().toStdString());
    const QString text = QString::fromStdString(entry.text);
    if (text != CbxDstSize->currentText()) CbxDstSize->setEditText(text);
    if (!entry.bytes || CbxDstSize->findText(QString::number(*entry.bytes)) >= 0) return;
    CbxDstSize->insertItem(0, text);
    // Set after the insertion, so the field shows the new size whatever the insertion did to the
    // current item.
    CbxDstSize->setEditText(text);
}

// Picking the entry already shown counts as a choice too: from then on giveSettings stores a
// language, even if it is the default one.
void TFrmInfo::CmbLanguageChange() {
    languageChosen_ = true;
    LoadLanguage(CmbLanguage->currentIndex());
}

void TFrmInfo::EdtWWWClick() { QDesktopServices::openUrl(QUrl(EdtWWW->text())); }

void TFrmInfo::EdtEmailClick() {
    // Written out as it is: mail programs read the subject unencoded.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + EdtEmail->text() +
                                   QStringLiteral("?subject=") + LblProductName->text() +
                                   QLatin1Char(' ') + LblVersion->text()));
}

// With the association off, the folders don't matter and nothing is checked. Otherwise both checks
// run before the answer is given, so with both folders missing the user sees two messages in one
// attempt. Only an empty field is refused; whether the folder exists isn't tested.
bool TFrmInfo::FormCloseQuery() {
    if (!ChkSendTo->isChecked()) return true;
    bool mayClose = true;
    if (ChkAutomaticaly->isChecked() && RadSplitSel->isChecked() &&
        EdtSplitFolder->text().isEmpty()) {
        prompts_->show(MessageKind::Error,
                       Message("Geben Sie einen gültigen Split-Verzeichnispfad ein."), Buttons::Ok);
        mayClose = false;
    }
    if (RadKittSel->isChecked() && EdtKittFolder->text().isEmpty()) {
        prompts_->show(MessageKind::Error,
                       Message("Geben Sie einen gültigen Kitt-Verzeichnispfad ein."), Buttons::Ok);
        mayClose = false;
    }
    return mayClose;
}

void TFrmInfo::done(int result) {
    // Returning without calling QDialog::done keeps the dialog open with all entries intact. Only
    // OK is checked; cancelling must work with incomplete folders too.
    if (result == QDialog::Accepted && !FormCloseQuery()) return;
    // Enter can press the default button while the part size box still has the focus, so the
    // tidying on focus loss may not have happened yet. giveSettings then reads the tidied text.
    CbxDstSizeExit();
    QDialog::done(result);
}

// The same dialog is shown again and again, so each showing starts on the first tab with the focus
// on OK. The dependent controls are refreshed here because toggled stays silent when the settings
// match what the boxes already held.
void TFrmInfo::showEvent(QShowEvent* event) {
    PageControl->setCurrentWidget(TabInfo);
    ChkSendToClick();
    BtnOK->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The centre of rect() is half the dialog's size, which turns the screen's centre into the
        // top left corner. On a free area of 1920 by 1040 at the origin, a dialog of 298 by 309
        // goes to 959 - 148 = 811 and 519 - 154 = 365.
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

// Sees the events of the links and the part size box before those widgets do. It only reacts and
// passes each event on to the base class, so the widgets still handle their clicks and focus
// changes themselves.
bool TFrmInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == EdtWWW) EdtWWWClick();
        if (watched == EdtEmail || watched == LblMailTo) EdtEmailClick();
    }
    // Opening the drop-down list or another window does not leave the box.
    if (event->type() == QEvent::FocusOut && watched == CbxDstSize) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            CbxDstSizeExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace karvelin
