#pragma once

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QString>

namespace karvelin {

// Icons and types for the folder views that cost no content sniff and no theme lookup per
// file: a folder, a file, or our own icon for the members of a part set, and as type what a
// set member is or the MIME comment guessed from the extension. Asked from the file system
// model's gathering thread, so the icons are made once on the UI thread and the texts are held
// under a lock.
class CheapIconProvider : public QAbstractFileIconProvider {
public:
    // The one provider of the program; made on the UI thread on first use and kept to the end,
    // since the gathering threads of the views may still ask while the views go.
    static CheapIconProvider& Shared();
    // The same for the folder trees, which show no types: the model asks for one per entry on
    // the UI thread, files in the folders included.
    static CheapIconProvider& ForFolders();

    // Takes the type texts of the set members from the current language.
    void readTexts();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    explicit CheapIconProvider(bool typed);

    QIcon folder_;
    QIcon file_;
    QIcon member_;
    const bool typed_;
    mutable QMutex mutex_;
    QString part_;
    QString descriptor_;
    QString batch_;
    QString checksum_;
    // The type named for each extension looked up so far, by its lower-case text.
    mutable QHash<QString, QString> types_;
};

// What a file is as a member of a part set, by its name and, for a part numbered 100 or more,
// by the set beside it.
enum class SetMember { None, Part, Descriptor, Batch, Checksum };
SetMember SetMemberOf(const QFileInfo& file);

}  // namespace karvelin
