// The main window's controls and their places.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/desktop/program_icons.h"
#include "app/main_window/digit_key_filter.h"
#include "app/main_window/frm_main.h"
#include "app/named_widget.h"
#include "app/views/file_list.h"
#include "app/views/folder_tree.h"
#include "split/media_presets.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

// Builds every control of TFrmMain and places it, but connects no signals here. createControls
// stacks three bands: the toolbar, a horizontal splitter with the source and target sides, and the
// progress strip. Both sides come from createSidePanes, fed with an options panel, a tree, a list
// and a strip, so they share one shape. The builders store the controls in the window's members,
// which chainTabOrder then reads, so it has to run last. Widgets are mostly created without a
// parent and are owned once a layout or splitter takes them.
constexpr int kToolbarHeight = 30;
constexpr int kStripHeight = 16;
// Also the side margin of the strips and option panels, so their text lines up with the edge of
// the views.
constexpr int kViewBorder = 8;
constexpr int kUpperPaneMinimum = 220;
// Bordered uses this value a second time, as the minimum width of each view.
constexpr int kLowerPaneMinimum = 40;

QLabel* CaptionLabel(const char* name, const QString& caption) {
    return Named(new QLabel(caption), name);
}

// A label whose text, however long, does not widen its pane. File names are shown as they are,
// never read as markup.
QLabel* StatusLabel(const char* name) {
    QLabel* label = Named(new QLabel, name);
    // Ignored makes the layout disregard the width of the text: the label takes the room it is
    // given and a longer text is cut off. It therefore needs a stretching column or row to be
    // seen.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Built on StatusLabel, so bold values too are plain text and cannot widen a pane.
QLabel* ValueLabel(const char* name) {
    QLabel* label = StatusLabel(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A title bar over a side of the window.
QLabel* TitleBar(const char* name, const QString& caption) {
    QLabel* title = ValueLabel(name);
    title->setText(caption);
    title->setFixedHeight(kStripHeight);
    title->setIndent(4);
    // A child widget does not paint its background role by itself; without this the bar would keep
    // the colour of the pane behind it.
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Dark);
    title->setForegroundRole(QPalette::Light);
    return title;
}

// Widgets one below the other, edge to edge.
QVBoxLayout* Stacked(QWidget* parent) {
    // Passing the parent installs the layout on it, so `parent` must not have a layout yet.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A view inside its border.
QWidget* Bordered(QWidget* view) {
    // The holder has no parent: the caller must put it into a layout. The view becomes the
    // holder's child when it is added below.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(kViewBorder, kViewBorder, kViewBorder, kViewBorder);
    layout->addWidget(view);
    // The panes' minimum sizes are the splitters' matter, not the views'.
    view->setMinimumSize(kLowerPaneMinimum, 1);
    return holder;
}

QWidget* Strip(const char* name, QLabel* label) {
    // The strip is only 16 pixels high, so the label gets no margin above or below, just the
    // views' border at the sides.
    auto* strip = Named(new QFrame, name);
    strip->setFixedHeight(kStripHeight);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(kViewBorder, 0, kViewBorder, 0);
    layout->addWidget(label);
    return strip;
}

QComboBox* EditableBox(const char* name, const QStringList& items) {
    QComboBox* box = Named(new QComboBox, name);
    // Comes before the completer is removed: only an editable box has the line edit that carries
    // one, and making it editable is what creates it.
    box->setEditable(true);
    // The boxes keep their own lists; completing typed text would change what the user meant.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(items);
    // The width follows the minimum length set below instead of the longest entry, so a long
    // preset name does not stretch the box.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A wide window widens the views, not the boxes: they stand left-aligned in their column.
    box->setMinimumContentsLength(8);
    // Filling an empty box makes its first entry current. Undoing that leaves the text empty,
    // which splitWith tests to tell whether a size or a count was entered.
    box->setCurrentIndex(-1);
    return box;
}

}  // namespace

// Used for buttons beside the plan fields as well. As a click leaves the focus where it was, a
// field being edited gets no focus-out from it; that is why splitWith asks whether CbxDstSize has
// the focus and evaluates it itself.
QToolButton* TFrmMain::toolButton(const char* name, const char* icon, const QString& hint) {
    QToolButton* button = Named(new QToolButton, name);
    button->setIcon(ProgramIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Reached by Tab, but a click never takes the focus from the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The control members are null until this has run, so nothing may use them earlier.
void TFrmMain::createControls() {
    auto* client = new QWidget;
    QVBoxLayout* layout = Stacked(client);
    layout->addWidget(createToolbar());

    SplitClient = Named(new QSplitter(Qt::Horizontal), "SplitClient");
    // A divider dragged to the end stops at the minimum size of a side instead of hiding it.
    SplitClient->setChildrenCollapsible(false);
    PnlSrc = TitleBar("PnlSrc", QStringLiteral("Quelldatei(en)"));
    TreeSrc = Named(new FolderTree(FolderTree::Access::Browsing), "TreeSrc");
    TreeSrc->setToolTip(QStringLiteral("Quellverzeichnis selektieren"));
    LstSrc = Named(new FileList(FileList::Mode::Source), "LstSrc");
    LstSrc->setToolTip(QStringLiteral("Quelldatei selektieren"));
    LblSrcDiskFree = StatusLabel("LblSrcDiskFree");
    // C++ leaves the order of evaluating arguments open. That does no harm here: the title, tree,
    // list and label are set above, and createSourceOptions reads none of them.
    SplitSrc = createSidePanes("SplitSrc", PnlSrc, createSourceOptions(), TreeSrc, LstSrc,
                               Strip("PnlSrcFilter", LblSrcDiskFree));

    PnlDst = TitleBar("PnlDst", QStringLiteral("Zieldatei(en)"));
    TreeDst = Named(new FolderTree(FolderTree::Access::Writing), "TreeDst");
    TreeDst->setToolTip(QStringLiteral("Zielverzeichnis selektieren"));
    LstDst = Named(new FileList(FileList::Mode::Target), "LstDst");
    LstDst->setToolTip(QStringLiteral("Zielverzeichnis einsehen"));
    LblDstDiskFree = StatusLabel("LblDstDiskFree");
    SplitDst = createSidePanes("SplitDst", PnlDst, createTargetOptions(), TreeDst, LstDst,
                               Strip("PnlDstFilter", LblDstDiskFree));

    SplitClient->addWidget(SplitSrc);
    SplitClient->addWidget(SplitDst);
    // Read the source half first, as it is shown.
    SplitSrc->lower();
    // The only band with a stretch factor, so all extra height of the window goes to the two
    // sides.
    layout->addWidget(SplitClient, 1);

    Gauge = Named(new QProgressBar, "Gauge");
    // The range before the first run. runWhileBusy raises the maximum to kGaugeSteps, and
    // showOutcome sets just the value back to 0, which looks empty in either range.
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setTextVisible(false);
    Gauge->setToolTip(QStringLiteral("Fortschritt des Splittens oder Kittens"));
    auto* gaugePanel = Named(new QFrame, "PnlGauge");
    gaugePanel->setFixedHeight(kStripHeight);
    auto* gaugeLayout = new QHBoxLayout(gaugePanel);
    gaugeLayout->setContentsMargins(0, 0, 0, 0);
    gaugeLayout->addWidget(Gauge, 1);
    // Percent, bytes, speed and time left of a run, beside the bar.
    LblProgress = Named(new QLabel, "LblProgress");
    // An ordinary label without stretch: it claims the width of its text and the bar gives way.
    // showOutcome clears it, which hands the width back to the bar.
    gaugeLayout->addWidget(LblProgress);
    layout->addWidget(gaugePanel);

    // The window takes ownership of the whole tree here. Tab order can only be set between widgets
    // of the same window, so chaining comes after this.
    setCentralWidget(client);
    chainTabOrder();
}

// Tab goes as the eye reads the window: the source half from top to bottom, then the target
// half, then the toolbar.
void TFrmMain::chainTabOrder() {
    // Without this chain Tab would follow the order of creation and begin in the toolbar. A new
    // control that takes the focus needs its place here.
    QWidget* const chain[] = {ChkDelete,  TreeSrc,     LstSrc,       CbxDstSize,       CbxDstCount,
                              BtnRecalc,  CbxDstExt,   ChkBatch,     CbxChecksum,      EdtRecovery,
                              RadSameDir, RadOtherDir, BtnNewFolder, TreeDst,          LstDst,
                              BtnSplit,   BtnUnSplit,  BtnVerify,    BtnAktualisieren, BtnOptimize,
                              BtnInfo,    BtnHelp,     BtnClose};
    // Each call puts one widget right behind its predecessor, so the pairs must run from front to
    // back: first ChkDelete to TreeSrc, then TreeSrc to LstSrc, and so on.
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
}

QWidget* TFrmMain::createToolbar() {
    PnlTop = Named(new QFrame, "PnlTop");
    PnlTop->setFixedHeight(kToolbarHeight);
    auto* layout = new QHBoxLayout(PnlTop);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);

    BtnSplit =
        toolButton("BtnSplit", "split", QStringLiteral("Selektierte Datei splitten [Strg+S]"));
    // The ampersand makes Alt+S press the button, apart from the Strg+S named in the hint.
    // runWhileBusy saves this text with its ampersand and showOutcome puts it back, so the key
    // works again after a run.
    BtnSplit->setText(QStringLiteral("&Splitten"));
    BtnUnSplit =
        toolButton("BtnUnSplit", "join", QStringLiteral("Selektierte Datei kitten [Strg+K]"));
    BtnUnSplit->setText(QStringLiteral("&Kitten"));
    BtnVerify = toolButton("BtnVerify", "verify",
                           QStringLiteral("Selektierte Teildateien prüfen [Strg+P]"));
    BtnVerify->setText(QStringLiteral("&Prüfen"));
    // These three are the buttons runWhileBusy turns into the Stop button, so their text has to be
    // visible beside the icon.
    for (QToolButton* captioned : {BtnSplit, BtnUnSplit, BtnVerify}) {
        captioned->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    BtnAktualisieren =
        toolButton("BtnAktualisieren", "refresh", QStringLiteral("Ansicht aktualisieren [F5]"));
    BtnOptimize =
        toolButton("BtnOptimize", "optimize", QStringLiteral("Aufteilung optimieren [Strg+O]"));
    BtnInfo = toolButton("BtnInfo", "info", QStringLiteral("Info [Strg+I]"));
    BtnHelp = toolButton("BtnHelp", "help", QStringLiteral("Hilfe"));

    // Parented to the window because setMenu does not take ownership of the menu.
    PopUp = Named(new QMenu(this), "PopUp");
    MnuHelp = Named(PopUp->addAction(ProgramIcon("help"), QStringLiteral("Hilfe...")), "MnuHelp");
    MnuNew =
        Named(PopUp->addAction(ProgramIcon("news"), QStringLiteral("What's new...")), "MnuNew");
    BtnHelp->setMenu(PopUp);
    // Only the arrow opens the menu; a click on the button itself still counts as a click.
    BtnHelp->setPopupMode(QToolButton::MenuButtonPopup);

    for (QToolButton* button :
         {BtnSplit, BtnUnSplit, BtnVerify, BtnAktualisieren, BtnOptimize, BtnInfo, BtnHelp}) {
        layout->addWidget(button);
    }
    // The stretch takes the free width and pushes BtnClose to the far end, away from the other
    // buttons.
    layout->addStretch(1);

    BtnClose = toolButton("BtnClose", "close", QStringLiteral("Karvelin beenden [Strg+X]"));
    auto* closePanel = Named(new QWidget, "PnlBtnClose");
    auto* closeLayout = new QHBoxLayout(closePanel);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addWidget(BtnClose);
    layout->addWidget(closePanel);
    return PnlTop;
}

QWidget* TFrmMain::createSourceOptions() {
    auto* options = Named(new QWidget, "PnlSrcOptions");
    auto* grid = new QGridLayout(options);
    grid->setContentsMargins(kViewBorder, 4, kViewBorder, 0);
    grid->setVerticalSpacing(4);
    LblFileName = ValueLabel("LblFileName");
    LblSrcSize = ValueLabel("LblSrcSize");
    LblSrcCount = ValueLabel("LblSrcCount");
    grid->addWidget(CaptionLabel("LblFileSelected", QStringLiteral("Selektierte Datei")), 0, 0);
    grid->addWidget(LblFileName, 0, 1);
    grid->addWidget(CaptionLabel("LblFileSize", QStringLiteral("Dateigröße (Byte)")), 1, 0);
    grid->addWidget(LblSrcSize, 1, 1);
    grid->addWidget(CaptionLabel("LblFileParts", QStringLiteral("Dateianzahl")), 2, 0);
    grid->addWidget(LblSrcCount, 2, 1);
    ChkDelete =
        Named(new QCheckBox(QStringLiteral("Teildateien nach dem Kitten löschen")), "ChkDelete");
    // Disabled until something is selected that allows it. joinInto reads the check mark alone,
    // and disabling a box does not clear its mark.
    ChkDelete->setEnabled(false);
    grid->addWidget(ChkDelete, 3, 0, 1, 2);
    // The value labels ask for no width of their own, so their column is given all that is spare.
    grid->setColumnStretch(1, 1);
    return options;
}

QWidget* TFrmMain::createTargetOptions() {
    auto* options = Named(new QWidget, "PnlDstOptions");
    auto* grid = new QGridLayout(options);
    grid->setContentsMargins(kViewBorder, 4, kViewBorder, 0);
    grid->setVerticalSpacing(2);

    QStringList presets;
    for (const MediaPreset& preset : MediaPresets()) presets << QString::fromUtf8(preset.name);
    CbxDstSize = EditableBox("CbxDstSize", presets);
    CbxDstSize->setEnabled(false);
    // Mere suggestions: the box is editable, so other counts can be typed.
    CbxDstCount = EditableBox("CbxDstCount", {"2", "3", "4", "5", "6", "7", "8", "9", "10"});
    CbxDstCount->setMaxVisibleItems(10);
    auto* digitsOnly = new DigitKeyFilter(CbxDstCount);
    // A filter sees only events sent to the object it is installed on, and an editable box and its
    // line edit are two objects. The line edit exists because EditableBox made the box editable.
    CbxDstCount->installEventFilter(digitsOnly);
    CbxDstCount->lineEdit()->installEventFilter(digitsOnly);
    BtnRecalc = toolButton("BtnRecalc", "recalc", QStringLiteral("Dateigröße berechnen"));
    CbxDstExt = EditableBox("CbxDstExt", {"arj", "com", "doc", "exe", "txt", "zip"});
    CbxDstExt->setEnabled(false);
    // Has no text of its own; the label LblBatchFile in the first column names it.
    ChkBatch = Named(new QCheckBox, "ChkBatch");
    ChkBatch->setChecked(true);
    CbxChecksum = Named(new QCheckBox(QStringLiteral("Prüfsummen-Datei")), "CbxChecksum");
    CbxChecksum->setToolTip(
        QStringLiteral("Prüfsumme jeder Teildatei in eine Prüfsummen-Datei schreiben, damit das "
                       "Kitten beschädigte Teile erkennt"));
    CbxChecksum->setChecked(true);
    EdtRecovery = Named(new QSpinBox, "EdtRecovery");
    // The spin box holds its value within these bounds, so splitWith passes it on without a check
    // of its own.
    EdtRecovery->setRange(0, kMaxParts);
    EdtRecovery->setToolTip(
        QStringLiteral("Wie viele verlorene oder beschädigte Teildateien sich aus den "
                       "Wiederherstellungsdaten (PAR2) wiederherstellen lassen; 0 schreibt keine"));
    // Beside the batch-file box, so the panel keeps its height.
    auto* targetFiles = new QWidget;
    auto* targetFilesRow = new QHBoxLayout(targetFiles);
    targetFilesRow->setContentsMargins(0, 0, 0, 0);
    targetFilesRow->addWidget(ChkBatch);
    targetFilesRow->addSpacing(12);
    targetFilesRow->addWidget(CbxChecksum);
    targetFilesRow->addStretch(1);
    RadSameDir = Named(new QRadioButton(QStringLiteral("Quellverzeichnis")), "RadSameDir");
    RadOtherDir = Named(new QRadioButton(QStringLiteral("gewählten Verzeichnis")), "RadOtherDir");
    // The group keeps the two choices exclusive. chosenTargetFolder asks only RadSameDir and
    // splitWith only RadOtherDir, so both rely on exactly one being checked.
    auto* targetChoice = new QButtonGroup(options);
    targetChoice->addButton(RadSameDir);
    targetChoice->addButton(RadOtherDir);
    // Gives the pair its first choice. With neither checked, a split would write to the folder of
    // TreeDst, yet TreeDst would not follow it.
    RadSameDir->setChecked(true);
    BtnNewFolder =
        toolButton("BtnNewFolder", "new_folder", QStringLiteral("Neuen Ordner erstellen"));

    // Each field is named by its caption, for screen readers too.
    const auto captioned = [](const char* name, const QString& caption, QWidget* field) {
        QLabel* label = CaptionLabel(name, caption);
        // The captions carry no ampersand, so the buddy serves to name the field, not to give it a
        // key.
        label->setBuddy(field);
        return label;
    };
    grid->addWidget(captioned("LblDstSize", QStringLiteral("Dateigröße (Byte)"), CbxDstSize), 0, 0);
    // Without an alignment the grid would stretch the box over its whole column, which takes the
    // spare width.
    grid->addWidget(CbxDstSize, 0, 1, Qt::AlignLeft);
    grid->addWidget(captioned("LblDstCount", QStringLiteral("Dateianzahl"), CbxDstCount), 1, 0);
    grid->addWidget(CbxDstCount, 1, 1, Qt::AlignLeft);
    grid->addWidget(BtnRecalc, 1, 2);
    grid->addWidget(captioned("LblDstExt", QStringLiteral("Dateiendung"), CbxDstExt), 2, 0);
    grid->addWidget(CbxDstExt, 2, 1, Qt::AlignLeft);
    grid->addWidget(captioned("LblBatchFile", QStringLiteral("Batch-Datei"), ChkBatch), 3, 0);
    grid->addWidget(targetFiles, 3, 1, 1, 2);
    QLabel* recoveryCaption =
        CaptionLabel("LblRecovery", QStringLiteral("Wiederherstellungsdaten"));
    recoveryCaption->setBuddy(EdtRecovery);
    // Across the columns, so the long caption does not widen the first one.
    auto* recovery = new QWidget;
    auto* recoveryRow = new QHBoxLayout(recovery);
    recoveryRow->setContentsMargins(0, 0, 0, 0);
    recoveryRow->addWidget(recoveryCaption);
    recoveryRow->addWidget(EdtRecovery);
    recoveryRow->addStretch(1);
    grid->addWidget(recovery, 4, 0, 1, 3);
    // Caption and radio texts read as one phrase, such as "Ablegen im" with "gewählten
    // Verzeichnis"; a new wording of one must still fit the other.
    grid->addWidget(CaptionLabel("LblDstDir", QStringLiteral("Ablegen im")), 5, 0);
    grid->addWidget(RadSameDir, 5, 1);
    grid->addWidget(BtnNewFolder, 5, 2);
    grid->addWidget(RadOtherDir, 6, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return options;
}

QSplitter* TFrmMain::createSidePanes(const char* name, QLabel* title, QWidget* options,
                                     QWidget* tree, QWidget* list, QWidget* strip) {
    QSplitter* side = Named(new QSplitter(Qt::Vertical), name);
    side->setChildrenCollapsible(false);

    auto* upper = new QWidget;
    // An explicit minimum takes precedence over what the layout asks for, so the divider stops
    // here. Of the 220 pixels the title takes 16, leaving 204 for the options and the bordered
    // tree.
    upper->setMinimumHeight(kUpperPaneMinimum);
    QVBoxLayout* upperLayout = Stacked(upper);
    upperLayout->addWidget(title);
    upperLayout->addWidget(options);
    // The tree alone stretches; title and options keep their height when the divider moves.
    upperLayout->addWidget(Bordered(tree), 1);

    auto* lower = new QWidget;
    lower->setMinimumHeight(kLowerPaneMinimum);
    QVBoxLayout* lowerLayout = Stacked(lower);
    lowerLayout->addWidget(Bordered(list), 1);
    lowerLayout->addWidget(strip);

    // The order of adding decides the places: the first pane is the top one, and saved divider
    // sizes would follow the same order.
    side->addWidget(upper);
    side->addWidget(lower);
    // The splitter stacks each pane it takes on top, which puts the lower one first for a
    // screen reader; it reads the panes from the top down.
    upper->lower();
    return side;
}

}  // namespace karvelin
