// The commands a start with a file runs: the same Split and Join, given their values.

#include <QComboBox>
#include <QRadioButton>

#include "app/main_window/frm_main.h"
#include "app/main_window/plan_fields.h"

namespace karvelin {

void TFrmMain::StartSplit(std::optional<std::int64_t> partSize,
                          const std::optional<QString>& target,
                          const std::function<void(bool ended)>& finished) {
    // The target choice stays as the split had it: the settings keep it.
    (target ? RadOtherDir : RadSameDir)->setChecked(true);
    if (target) setTargetFolder(*target);
    // The plan is shown as the user would have it, with its part count.
    if (partSize) {
        planFields_->showPartSize(*partSize);
        UpdateTargetFreeSpace();
    }
    splitWith(partSize, finished);
}

void TFrmMain::StartJoin(const std::optional<QString>& target,
                         const std::function<void(bool ended)>& finished) {
    // Into the descriptor's own folder unless a join folder is given; the window's own target
    // choice stays, and only its folder follows a join into the join folder.
    if (target) setTargetFolder(*target);
    joinInto(target ? *target : sourceFolder(), target.has_value(), finished);
}

void TFrmMain::focusPartSize() {
    if (CbxDstSize->isEnabled()) CbxDstSize->setFocus(Qt::OtherFocusReason);
}

}  // namespace karvelin
