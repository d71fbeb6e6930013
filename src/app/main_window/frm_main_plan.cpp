// The plan fields: part size, part count and the extension of a joined file.

#include <QComboBox>

#include "app/main_window/frm_main.h"
#include "app/main_window/plan_fields.h"
#include "lang/message_text.h"
#include "platform/prompts.h"

namespace karvelin {

void TFrmMain::CbxDstSizeExit() {
    if (planFields_->readSize()) UpdateTargetFreeSpace();
}

void TFrmMain::CbxDstCountExit() {
    if (CbxDstSize->hasFocus()) CbxDstSizeExit();
    if (planFields_->readCount() != PlanFields::CountReading::NoCount) return;
    prompts_->show(MessageKind::Warning, Message("Der Wert muss größer als 0 sein."), Buttons::Ok);
    planFields_->clearCount();
    if (CbxDstCount->isEnabled()) CbxDstCount->setFocus();
}

void TFrmMain::CbxDstExtExit() { planFields_->readExtension(); }

}  // namespace karvelin
