// The plan fields: part size, part count and the extension of a joined file.

#include <QComboBox>
#include <QLabel>

#include "app/main_window/frm_main.h"
#include "lang/message_text.h"
#include "platform/prompts.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

// Inserts `text` at the top of the box's list; the field keeps showing it.
void ListAtTop(QComboBox* box, const QString& text) {
    box->insertItem(0, text);
    box->setEditText(text);
}

}  // namespace

void TFrmMain::CbxDstSizeExit() {
    const PartSizeEntry entry = ReadPartSize(CbxDstSize->currentText().toStdString());
    const QString text = QString::fromStdString(entry.text);
    if (text != CbxDstSize->currentText()) CbxDstSize->setEditText(text);
    if (!entry.bytes) return;
    CbxDstCount->setEditText(QString::number(PartCountForSize(sourceSize(), *entry.bytes)));
    if (CbxDstSize->findText(QString::number(*entry.bytes),
                             Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        ListAtTop(CbxDstSize, text);
    }
    UpdateTargetFreeSpace();
}

void TFrmMain::CbxDstCountExit() {
    if (CbxDstSize->hasFocus()) CbxDstSizeExit();
    const auto partSize =
        PartSizeForCountText(sourceSize(), CbxDstCount->currentText().toStdString());
    if (!partSize) {
        // With a size present there is nothing to divide by: the size stays as it is.
        if (!CbxDstSize->currentText().isEmpty()) return;
        prompts_->show(MessageKind::Warning, Message("Der Wert muss größer als 0 sein."),
                       Buttons::Ok);
        CbxDstCount->clearEditText();
        if (CbxDstCount->isEnabled()) CbxDstCount->setFocus();
        return;
    }
    CbxDstSize->setEditText(QString::number(*partSize));
}

void TFrmMain::CbxDstExtExit() {
    const QString text = CbxDstExt->currentText();
    // Letter case does not make another extension.
    if (CbxDstExt->findText(text, Qt::MatchFixedString) < 0) ListAtTop(CbxDstExt, text);
}

}  // namespace karvelin
