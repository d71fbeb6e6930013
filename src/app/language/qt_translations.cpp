/*
 * Keeps at most one Qt translator installed, owned by a function static. The old one is removed
 * before the new one loads. After a failed load the pointer is null, so the same language is tried
 * again next time.
 */
#include "app/language/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace karvelin {

void UseQtTranslations(const QString& language) {
    static std::unique_ptr<QTranslator> installed;
    static QString current;
    if (installed && language == current) return;
    if (installed) QCoreApplication::removeTranslator(installed.get());
    installed = std::make_unique<QTranslator>();
    current = language;
    if (installed->load(QStringLiteral("qtbase_") + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(installed.get());
    } else {
        // Qt's built-in texts are English.
        installed.reset();
    }
}

}  // namespace karvelin
