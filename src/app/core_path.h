#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

namespace karvelin {

// The core takes paths as the file system's bytes; the views hold them as QStrings. Converting
// through the file-name codec keeps umlauts and bytes that are no valid text intact.
inline std::string ToCorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline QString FromCorePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace karvelin
