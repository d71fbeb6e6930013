/*
 * Moves settings between the profile file and the live controls of the main window and the
 * settings dialog, which hold the values. Loading applies each key with a fallback, so a missing
 * file or key still gives a usable window. At start-up the geometry comes first, then the layout,
 * then the splitters, because splitter positions are measured against the laid-out size. Saving
 * reads the same controls back under the same section and key names.
 */
#include "app/settings_store.h"

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "app/frm_info.h"
#include "app/frm_main.h"
#include "app/splitter_position.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "platform/prompts.h"

namespace karvelin {

namespace {

// Loading and saving share these section names; a changed name would leave values already stored
// unread.
const std::string kWindow = "Window";
const std::string kOptions = "Options";
const std::string kPaths = "Paths";

// A missing key or one that holds no whole number of the integer range.
std::optional<int> ReadInteger(const ProfileFile& file, const std::string& section,
                               const std::string& key) {
    // Lies outside the int range, so the range check below rejects a missing key together with a
    // number that is too large or too small.
    constexpr long long kMissing = LLONG_MIN;
    const long long value = file.readInteger(section, key, kMissing);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

int ReadInteger(const ProfileFile& file, const std::string& section, const std::string& key,
                int fallback) {
    return ReadInteger(file, section, key).value_or(fallback);
}

// Any number other than 0 counts as true; SaveSettings writes only 1 and 0.
bool ReadBoolean(const ProfileFile& file, const std::string& section, const std::string& key,
                 bool fallback) {
    return ReadInteger(file, section, key, fallback ? 1 : 0) != 0;
}

// The fallback stands in only when readString yields nothing; an empty string it yields is kept.
QString ReadString(const ProfileFile& file, const std::string& section, const std::string& key,
                   const QString& fallback) {
    const std::optional<std::string> value = file.readString(section, key);
    return value ? QString::fromStdString(*value) : fallback;
}

// A stored size larger than the screen is a hand-edited one: a window millions of pixels wide
// takes seconds for every layout. Positions stay as stored, also off the screen.
int WithinScreen(int length, int screenLength) {
    // Without a screen the caller passes the -1 of an empty QSize, and the length stays unlimited.
    // With a screen 1080 high, a stored 5000 becomes 1080 and 700 stays 700.
    return screenLength > 0 ? std::min(length, screenLength) : length;
}

// A hidden window lays its children out only when it is shown, and a splitter divided before
// then is stretched by the difference later: lay the stored size out now.
void LayOutHidden(QWidget& widget) {
    // The layout may hold cached sizes, so it is invalidated before it is activated. The parent
    // goes before its children, because its layout sets the sizes that theirs divide.
    if (QLayout* layout = widget.layout()) {
        layout->invalidate();
        layout->activate();
    }
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own, such as a dialog, is not placed by this layout.
        if (!child->isWindow()) LayOutHidden(*child);
    }
}

// Finds a control at any depth below `form` by its object name. `name` must belong to a descendant
// of type T; the assertion checks this in debug builds only.
template <typename T>
T& Control(QObject& form, const char* name) {
    T* control = form.findChild<T*>(QLatin1String(name));
    Q_ASSERT(control);
    return *control;
}

// An empty path counts as not writable.
bool WritableFolder(const std::string& folder) {
    return !folder.empty() && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string DefaultSettingsFile(const std::string& programPath) {
    if (WritableFolder(FolderOf(programPath))) return ReplaceExtension(programPath, ".INI");
    std::string config;
    // A relative XDG_CONFIG_HOME is ignored like an unset one. With HOME=/home/u the folder is
    // then /home/u/.config, and /tmp is used only when HOME is unset or empty too.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        config = std::string(home) + "/.config";
    } else {
        config = "/tmp";
    }
    return FolderWithBackslash(config) + "karvelin/karvelin.INI";
}

// Keeps references to both forms and the prompts, so all three must outlive the store. The program
// folder is normalised here because it serves as the fallback for the source and target folders.
SettingsStore::SettingsStore(TFrmMain& main, TFrmInfo& info, Prompts& prompts,
                             std::string settingsFile, QString programFolder)
    : main_(main),
      info_(info),
      prompts_(prompts),
      settingsFile_(std::move(settingsFile)),
      programFolder_(QString::fromStdString(FolderWithBackslash(programFolder.toStdString()))) {}

// With `startUp` false the window's geometry, folders and ChkDelete stay as they are, so closing
// the dialog does not undo what the user has changed in the main window since.
void SettingsStore::LoadSettings(bool startUp) {
    const ProfileFile file(settingsFile_);
    if (startUp) {
        // Each geometry key falls back to the window's current value, so one missing key leaves
        // just that coordinate or length alone.
        main_.move(ReadInteger(file, kWindow, "Left", main_.x()), main_.y());
        main_.move(main_.x(), ReadInteger(file, kWindow, "Top", main_.y()));
        const QSize screen = main_.screen() ? main_.screen()->availableGeometry().size() : QSize();
        main_.resize(
            main_.width(),
            WithinScreen(ReadInteger(file, kWindow, "Height", main_.height()), screen.height()));
        main_.resize(
            WithinScreen(ReadInteger(file, kWindow, "Width", main_.width()), screen.width()),
            main_.height());

        // Must come after the resizing and before the splitters, whose lengths are read next.
        if (!main_.isVisible()) LayOutHidden(main_);
        for (const char* name : {"SplitClient", "SplitSrc", "SplitDst"}) {
            auto& splitter = Control<QSplitter>(main_, name);
            // Without a stored position the divider goes to the middle: a length of 601 gives 300.
            SetSplitterPosition(splitter,
                                ReadInteger(file, kWindow, name, SplitterLength(splitter) / 2));
        }

        main_.setSourceFolder(ReadString(file, kPaths, "Src", programFolder_));
        main_.setTargetFolder(ReadString(file, kPaths, "Dst", programFolder_));
        Control<QCheckBox>(main_, "ChkDelete")
            .setChecked(ReadBoolean(file, kOptions, "Delete", false));
        const bool sameDir = ReadBoolean(file, kPaths, "SrcDst", true);
        Control<QRadioButton>(main_, "RadSameDir").setChecked(sameDir);
        Control<QRadioButton>(main_, "RadOtherDir").setChecked(!sameDir);
        // setChecked does not emit `clicked`, so the handler is called by hand to bring the window
        // in line with the chosen button.
        main_.RadSameDirClick();
    }

    info_.ChkHints->setChecked(ReadBoolean(file, kWindow, "Hints", true));
    info_.ChkShowSrcDst->setChecked(ReadBoolean(file, kWindow, "ShowSrcDst", true));
    Control<QCheckBox>(main_, "ChkBatch").setChecked(ReadBoolean(file, kOptions, "Batch", true));
    info_.ChkGridLines->setChecked(ReadBoolean(file, kOptions, "GridLines", false));
    info_.ChkSendTo->setChecked(ReadBoolean(file, kOptions, "SendTo", false));
    info_.ChkAutomaticaly->setChecked(ReadBoolean(file, kOptions, "Automatic", false));
    // One key stands for the pair of radio buttons: this one gets the value and its partner the
    // opposite. SplitSel below works the same way.
    const bool kittSel = ReadBoolean(file, kOptions, "KittSel", false);
    info_.RadKittSel->setChecked(kittSel);
    info_.RadKittSrc->setChecked(!kittSel);
    info_.EdtKittFolder->setText(ReadString(file, kPaths, "KittFolder", QString()));
    const bool splitSel = ReadBoolean(file, kOptions, "SplitSel", false);
    info_.RadSplitSel->setChecked(splitSel);
    info_.RadSplitSrc->setChecked(!splitSel);
    info_.EdtSplitFolder->setText(ReadString(file, kPaths, "SplitFolder", QString()));
    // Set as edit text, so a size that is not among the list's entries is kept too.
    info_.CbxDstSize->setEditText(
        ReadString(file, kOptions, "DstSize", QStringLiteral("3.5\" HD")));
    const int language = ReadInteger(file, kOptions, "Language", 0);
    // An index outside the list selects nothing: with two languages, 0 and 1 are taken, while 2
    // and -1 both give -1.
    info_.CmbLanguage->setCurrentIndex(
        language >= 0 && language < info_.CmbLanguage->count() ? language : -1);
    info_.LoadLanguage();
}

bool SettingsStore::SaveSettings() {
    std::error_code ignored;
    // The fallback configuration folder may not exist yet. A folder that already exists is no
    // error, and a failure to create it is not reported at this point.
    std::filesystem::create_directories(FolderOf(settingsFile_), ignored);
    ProfileFile file(settingsFile_);
    auto boolean = [](bool value) { return value ? 1 : 0; };
    try {
        // x() and y() include the window frame, as move() does, while width() and height() leave
        // it out, as resize() does. The stored values therefore fit the calls that restore them.
        file.writeInteger(kWindow, "Left", main_.x());
        file.writeInteger(kWindow, "Top", main_.y());
        file.writeInteger(kWindow, "Height", main_.height());
        file.writeInteger(kWindow, "Width", main_.width());
        // Stores the size of the first pane, the same measure that SetSplitterPosition takes when
        // loading.
        file.writeInteger(kWindow, "SplitClient",
                          SplitterPosition(Control<QSplitter>(main_, "SplitClient")));
        file.writeInteger(kWindow, "SplitSrc",
                          SplitterPosition(Control<QSplitter>(main_, "SplitSrc")));
        file.writeInteger(kWindow, "SplitDst",
                          SplitterPosition(Control<QSplitter>(main_, "SplitDst")));
        file.writeInteger(kWindow, "ShowSrcDst", boolean(info_.ChkShowSrcDst->isChecked()));
        file.writeInteger(kWindow, "Hints", boolean(info_.ChkHints->isChecked()));
        file.writeInteger(kOptions, "Batch",
                          boolean(Control<QCheckBox>(main_, "ChkBatch").isChecked()));
        file.writeInteger(kOptions, "GridLines", boolean(info_.ChkGridLines->isChecked()));
        file.writeInteger(kOptions, "SendTo", boolean(info_.ChkSendTo->isChecked()));
        file.writeInteger(kOptions, "Automatic", boolean(info_.ChkAutomaticaly->isChecked()));
        // Only one button of the pair is stored; LoadSettings derives the other from it.
        file.writeInteger(kOptions, "KittSel", boolean(info_.RadKittSel->isChecked()));
        file.writeString(kPaths, "KittFolder", info_.EdtKittFolder->text().toStdString());
        file.writeInteger(kOptions, "SplitSel", boolean(info_.RadSplitSel->isChecked()));
        file.writeString(kPaths, "SplitFolder", info_.EdtSplitFolder->text().toStdString());
        file.writeString(kOptions, "DstSize", info_.CbxDstSize->currentText().toStdString());
        file.writeInteger(kOptions, "Delete",
                          boolean(Control<QCheckBox>(main_, "ChkDelete").isChecked()));
        file.writeString(kPaths, "Src", main_.sourceFolder().toStdString());
        file.writeString(kPaths, "Dst", main_.targetFolder().toStdString());
        file.writeInteger(kPaths, "SrcDst",
                          boolean(Control<QRadioButton>(main_, "RadSameDir").isChecked()));
        // With no language selected this writes -1, which LoadSettings turns back into no
        // selection.
        file.writeInteger(kOptions, "Language", info_.CmbLanguage->currentIndex());
    } catch (const FileError&) {
        // Only a FileError is handled here; any other exception passes on to the caller.
        prompts_.show(MessageKind::Error,
                      Message("nach %s kann nicht geschrieben werden", {settingsFile_}),
                      Buttons::Ok);
        return false;
    }
    return true;
}

}  // namespace karvelin
