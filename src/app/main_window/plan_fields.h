#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QComboBox;

namespace karvelin {

// The plan fields of the target side: part size, part count and the extension of a joined file.
// The part size is held in bytes as it was read from the box or shown in it, so a split takes
// that value and nothing reads a number back from the box's text.
class PlanFields {
public:
    // The boxes belong to the window; the extension box takes `kTypedExtensionLength`
    // characters as typed.
    PlanFields(QComboBox& size, QComboBox& count, QComboBox& extension);

    // What a typed extension may be long; one read from a descriptor is shown whole.
    static constexpr int kTypedExtensionLength = 15;

    // The size of the selected source, which the count and the size are worked out from.
    void setSourceSize(std::int64_t size) { sourceSize_ = size; }

    // The size box is left: a preset or a size with a unit shows as its bytes and the count
    // follows. The part size, nothing when the box names none.
    std::optional<std::int64_t> readSize();
    // The part size the box shows now: read again only when it was typed in since.
    std::optional<std::int64_t> partSize();
    // Shows `bytes` as the part size, with the count it makes.
    void showPartSize(std::int64_t bytes);

    enum class CountReading {
        SizeDerived,  // the size now follows from the count
        SizeKept,     // no count, but a size stands: it stays
        NoCount,      // neither: the user is to be warned
    };
    // The count is read, and the size derived from it.
    CountReading readCount();
    void clearCount();

    // The extension box is left: a new extension goes to the top of its list.
    void readExtension();
    QString extension() const;

    // Join mode: the set's total and the count 1 stand in the size fields (nothing for the size
    // when the set's total is not known).
    void showSet(std::optional<std::int64_t> totalSize);
    // The extension recorded in the set's descriptor.
    void showRecordedExtension(const std::string& extension);
    // The extension is to be typed; `keepTyped` keeps what stands (typed for this very set).
    void askForExtension(bool keepTyped);
    void clearExtension();
    void clear();

private:
    void showSize(const QString& text, std::optional<std::int64_t> bytes);
    // The count a part size makes; a size not in the list yet goes to its top.
    void showCountOf(const QString& text, std::int64_t bytes);

    QComboBox& size_;
    QComboBox& count_;
    QComboBox& extension_;
    std::int64_t sourceSize_ = 0;
    std::optional<std::int64_t> partSize_;
    // The text `partSize_` was read from or shown as; another text in the box has been typed.
    QString partSizeText_;
};

}  // namespace karvelin
