#include "app/views/cheap_icon_provider.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

#include "app/core_path.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

// A companion's extension as the split writes it, without its dot, for a test in any case.
bool HasExtension(const QString& suffix, const char* extension) {
    return suffix.compare(QLatin1String(extension + 1), Qt::CaseInsensitive) == 0;
}

}  // namespace

SetMember SetMemberOf(const QFileInfo& file) {
    const QString suffix = file.suffix();
    if (HasExtension(suffix, kDescriptorExtension)) return SetMember::Descriptor;
    if (HasExtension(suffix, kBatchExtension)) return SetMember::Batch;
    if (HasExtension(suffix, kChecksumExtension)) return SetMember::Checksum;
    // Named a part by the rule the join itself uses.
    return PartNumberOf(ToCorePath(file.fileName())) &&
                   IsJoinCandidateIn(ToCorePath(file.absolutePath()), ToCorePath(file.fileName()))
               ? SetMember::Part
               : SetMember::None;
}

CheapIconProvider& CheapIconProvider::Shared() {
    static CheapIconProvider* provider = new CheapIconProvider(true);
    return *provider;
}

CheapIconProvider& CheapIconProvider::ForFolders() {
    static CheapIconProvider* provider = new CheapIconProvider(false);
    return *provider;
}

CheapIconProvider::CheapIconProvider(bool typed)
    : folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      file_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
      member_(QStringLiteral(":/karvelin/karvelin.svg")),
      typed_(typed) {
    // Rendered now, on the UI thread; the views only copy them.
    for (const QIcon* icon : {&folder_, &file_, &member_}) icon->pixmap(16, 16);
    readTexts();
}

void CheapIconProvider::readTexts() {
    const QString part = QString::fromStdString(Message("Teildatei"));
    const QString descriptor = QString::fromStdString(Message("Beschreibungsdatei"));
    const QString batch = QString::fromStdString(Message("Batch-Datei"));
    const QString checksum = QString::fromStdString(Message("Prüfsummen-Datei"));
    const QMutexLocker lock(&mutex_);
    // The names of unknown types come from the translations of the language now loaded.
    types_.clear();
    part_ = part;
    descriptor_ = descriptor;
    batch_ = batch;
    checksum_ = checksum;
}

QIcon CheapIconProvider::icon(IconType type) const {
    return type == Folder || type == Drive || type == Computer || type == Network ? folder_ : file_;
}

QIcon CheapIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir() || !typed_) return folder_;
    return SetMemberOf(info) == SetMember::None ? file_ : member_;
}

QString CheapIconProvider::type(const QFileInfo& info) const {
    // A folder keeps its type: the model takes an entry without one for one not read yet.
    if (info.isDir()) return QAbstractFileIconProvider::type(info);
    if (!typed_) return QString();
    {
        const QMutexLocker lock(&mutex_);
        switch (SetMemberOf(info)) {
            case SetMember::Part:
                return part_;
            case SetMember::Descriptor:
                return descriptor_;
            case SetMember::Batch:
                return batch_;
            case SetMember::Checksum:
                return checksum_;
            case SetMember::None:
                break;
        }
    }
    // The extension alone: reading a file's first bytes for every entry would be a disk read
    // per file. Asked on the UI thread for every entry the model takes in, and a lookup costs
    // up to a tenth of a millisecond, so each extension is looked up once; a name without one
    // matches hardly anything and is a plain file.
    const QString extensions = info.completeSuffix().toLower();
    if (extensions.isEmpty()) return QAbstractFileIconProvider::type(info);
    {
        const QMutexLocker lock(&mutex_);
        if (const auto known = types_.constFind(extensions); known != types_.constEnd()) {
            return *known;
        }
    }
    static const QMimeDatabase mimeTypes;
    const QMimeType mime =
        mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // What the database does not know is named by its extension, not "unknown".
    QString type = mime.isDefault() ? QAbstractFileIconProvider::type(info) : mime.comment();
    const QMutexLocker lock(&mutex_);
    types_.insert(extensions, type);
    return type;
}

}  // namespace karvelin
