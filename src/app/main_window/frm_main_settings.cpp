// What the main window takes from the settings and gives back to them.

#include <QCheckBox>
#include <QLayout>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <algorithm>

#include "app/core_path.h"
#include "app/main_window/frm_main.h"
#include "app/main_window/splitter_position.h"

namespace karvelin {

namespace {

// A stored size larger than the screen is a hand-edited one: a window millions of pixels wide
// takes seconds for every layout. Positions stay as stored, also off the screen.
int WithinScreen(int length, int screenLength) {
    return screenLength > 0 ? std::min(length, screenLength) : length;
}

// A hidden window lays its children out only when it is shown, and a splitter divided before
// then is stretched by the difference later: lay the stored size out now.
void LayOutHidden(QWidget& widget) {
    if (QLayout* layout = widget.layout()) {
        layout->invalidate();
        layout->activate();
    }
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) LayOutHidden(*child);
    }
}

}  // namespace

void TFrmMain::takeSettings(const Settings& settings, SettingsReading reading) {
    ChkBatch->setChecked(settings.batch);
    CbxChecksum->setChecked(settings.checksum);
    EdtRecovery->setValue(settings.recovery);
    if (reading == SettingsReading::Options) return;

    move(settings.left.value_or(x()), settings.top.value_or(y()));
    const QSize screenSize = screen() ? screen()->availableGeometry().size() : QSize();
    resize(WithinScreen(settings.width.value_or(width()), screenSize.width()),
           WithinScreen(settings.height.value_or(height()), screenSize.height()));
    if (!isVisible()) LayOutHidden(*this);
    // The defaults halve each splitter at the size just taken.
    for (const auto& [splitter, position] :
         {std::pair{SplitClient, settings.splitClient}, std::pair{SplitSrc, settings.splitSrc},
          std::pair{SplitDst, settings.splitDst}}) {
        SetSplitterPosition(*splitter, position.value_or(SplitterLength(*splitter) / 2));
    }

    setSourceFolder(FromCorePath(settings.src));
    setTargetFolder(FromCorePath(settings.dst));
    ChkDelete->setChecked(settings.deleteParts);
    RadSameDir->setChecked(settings.srcDst);
    RadOtherDir->setChecked(!settings.srcDst);
    RadSameDirClick();
}

void TFrmMain::giveSettings(Settings& settings) const {
    settings.left = x();
    settings.top = y();
    settings.height = height();
    settings.width = width();
    settings.splitClient = SplitterPosition(*SplitClient);
    settings.splitSrc = SplitterPosition(*SplitSrc);
    settings.splitDst = SplitterPosition(*SplitDst);
    settings.batch = ChkBatch->isChecked();
    settings.checksum = CbxChecksum->isChecked();
    settings.recovery = EdtRecovery->value();
    settings.deleteParts = ChkDelete->isChecked();
    settings.src = ToCorePath(sourceFolder());
    settings.dst = ToCorePath(targetFolder());
    settings.srcDst = RadSameDir->isChecked();
}

}  // namespace karvelin
