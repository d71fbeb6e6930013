// The plan fields: part size, part count and the extension of a joined file.

#include <QComboBox>
#include <QLabel>

#include "app/frm_main.h"
#include "lang/message_text.h"
#include "platform/prompts.h"
#include "split/media_presets.h"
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
    if (const auto preset = PresetBytes(CbxDstSize->currentText().toStdString())) {
        CbxDstSize->setEditText(QString::number(*preset));
    }
    const QString text = CbxDstSize->currentText();
    const auto partSize = ParseWholeNumber(text.toStdString());
    if (!partSize || *partSize <= 0) return;
    CbxDstCount->setEditText(QString::number(PartCountForSize(sourceSize(), *partSize)));
    if (CbxDstSize->findText(QString::number(*partSize),
                             Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        ListAtTop(CbxDstSize, text);
    }
    UpdateTargetFreeSpace();
}

void TFrmMain::CbxDstCountExit() {
    if (CbxDstSize->hasFocus()) CbxDstSizeExit();
    const auto count = ParseWholeNumber(CbxDstCount->currentText().toStdString());
    if (!count || *count < 1) {
        // With a size present there is nothing to divide by: the size stays as it is.
        if (!CbxDstSize->currentText().isEmpty()) return;
        prompts_->show(MessageKind::Warning, Message("Der Wert muss größer als 0 sein."),
                       Buttons::Ok);
        CbxDstCount->clearEditText();
        if (CbxDstCount->isEnabled()) CbxDstCount->setFocus();
        return;
    }
    CbxDstSize->setEditText(QString::number(PartSizeForCount(sourceSize(), *count)));
}

void TFrmMain::CbxDstExtExit() {
    const QString text = CbxDstExt->currentText();
    // Letter case does not make another extension.
    if (CbxDstExt->findText(text, Qt::MatchFixedString) < 0) ListAtTop(CbxDstExt, text);
}

}  // namespace karvelin
