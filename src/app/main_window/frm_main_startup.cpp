// The commands a start with a file runs: the same Split and Join, given their values.

#include <QComboBox>
#include <QRadioButton>

#include "app/main_window/frm_main.h"

namespace karvelin {

void TFrmMain::StartSplit(const QString& partSize, const std::optional<QString>& target,
                          const std::function<void(bool ended)>& finished) {
    (target ? RadOtherDir : RadSameDir)->setChecked(true);
    if (target) setTargetFolder(*target);
    // A media name becomes its byte count and the part count follows, as if typed.
    CbxDstSize->setEditText(partSize);
    CbxDstSizeExit();
    BtnSplitClick(finished);
}

void TFrmMain::StartJoin(const std::optional<QString>& target,
                         const std::function<void(bool ended)>& finished) {
    // The window's own target choice is back once the join is over; only its folder follows.
    const bool wasSameDir = RadSameDir->isChecked();
    (target ? RadOtherDir : RadSameDir)->setChecked(true);
    if (target) setTargetFolder(*target);
    BtnUnSplitClick([this, wasSameDir, finished](bool ended) {
        (wasSameDir ? RadSameDir : RadOtherDir)->setChecked(true);
        finished(ended);
    });
}

void TFrmMain::focusPartSize() {
    if (CbxDstSize->isEnabled()) CbxDstSize->setFocus(Qt::OtherFocusReason);
}

}  // namespace karvelin
