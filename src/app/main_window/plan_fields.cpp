/*
 * Keeps the boxes for part size, part count and extension in step, deriving size from count or
 * count from size. Both directions divide the stored source size, so setSourceSize has to come
 * before them. The size is held as bytes beside the text it belongs to, and a text that differs
 * from it is read again when the size is asked for.
 */
#include "app/main_window/plan_fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "split/split_plan.h"

namespace karvelin {

namespace {

// Inserts `text` at the top of the box's list; the field keeps showing it.
void ListAtTop(QComboBox& box, const QString& text) {
    box.insertItem(0, text);
    box.setEditText(text);
}

void ClearBox(QComboBox& box) {
    box.setCurrentIndex(-1);
    box.clearEditText();
}

}  // namespace

PlanFields::PlanFields(QComboBox& size, QComboBox& count, QComboBox& extension)
    : size_(size), count_(count), extension_(extension) {
    // The extension box must be editable, since lineEdit() is null otherwise.
    extension_.lineEdit()->setMaxLength(kTypedExtensionLength);
}

std::optional<std::int64_t> PlanFields::readSize() {
    const PartSizeEntry entry = ReadPartSize(size_.currentText().toStdString());
    const QString text = QString::fromStdString(entry.text);
    if (text != size_.currentText()) size_.setEditText(text);
    partSize_ = entry.bytes;
    // Stored even when no size was read, so partSize() does not read the same unusable text again.
    partSizeText_ = text;
    if (entry.bytes) showCountOf(text, *entry.bytes);
    return entry.bytes;
}

std::optional<std::int64_t> PlanFields::partSize() {
    if (size_.currentText() != partSizeText_) return readSize();
    return partSize_;
}

void PlanFields::showPartSize(std::int64_t bytes) {
    const QString text = QString::number(bytes);
    showSize(text, bytes);
    showCountOf(text, bytes);
}

PlanFields::CountReading PlanFields::readCount() {
    const auto partSize = PartSizeForCountText(sourceSize_, count_.currentText().toStdString());
    if (!partSize) {
        // With a size present there is nothing to divide by: the size stays as it is.
        return size_.currentText().isEmpty() ? CountReading::NoCount : CountReading::SizeKept;
    }
    // The count box is left as typed, and the derived size does not enter the list.
    showSize(QString::number(*partSize), partSize);
    return CountReading::SizeDerived;
}

void PlanFields::clearCount() { count_.clearEditText(); }

void PlanFields::readExtension() {
    // With "zip" listed, "ZIP" adds no second entry.
    const QString text = extension_.currentText();
    // Letter case does not make another extension.
    if (extension_.findText(text, Qt::MatchFixedString) < 0) ListAtTop(extension_, text);
}

QString PlanFields::extension() const { return extension_.currentText(); }

void PlanFields::showSet(std::optional<std::int64_t> totalSize) {
    if (totalSize) {
        showSize(QString::number(*totalSize), totalSize);
    } else {
        ClearBox(size_);
        partSize_.reset();
    }
    // Set directly, not through showCountOf, so a set's total never joins the listed sizes.
    count_.setEditText(QStringLiteral("1"));
}

void PlanFields::showRecordedExtension(const std::string& extension) {
    const QString text = QString::fromStdString(extension);
    // Cut to the typing limit, the join would rebuild the file under another name.
    extension_.lineEdit()->setMaxLength(
        std::max(kTypedExtensionLength, static_cast<int>(text.size())));
    extension_.setEditText(text);
}

void PlanFields::askForExtension(bool keepTyped) {
    extension_.lineEdit()->setMaxLength(kTypedExtensionLength);
    if (!keepTyped) ClearBox(extension_);
}

void PlanFields::clearExtension() { ClearBox(extension_); }

void PlanFields::clear() {
    ClearBox(size_);
    partSize_.reset();
    ClearBox(count_);
    ClearBox(extension_);
}

// Sets text and bytes together: after 1000 is shown, partSize() returns 1000 without reading the
// box, until its text differs.
void PlanFields::showSize(const QString& text, std::optional<std::int64_t> bytes) {
    size_.setEditText(text);
    partSize_ = bytes;
    partSizeText_ = text;
}

void PlanFields::showCountOf(const QString& text, std::int64_t bytes) {
    count_.setEditText(QString::number(PartCountForSize(sourceSize_, bytes)));
    // Matches the whole entry, so a listed 1000 does not stand for 100.
    if (size_.findText(QString::number(bytes), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        ListAtTop(size_, text);
    }
}

}  // namespace karvelin
