#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace karvelin {

// A language file entry for an integer property whose value is no decimal number.
class TranslationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the built-in German captions and hints at run time from a language file's
// [Translations] section and looks message texts up in its [Messages] section.
//
// A property path is "Form.Control.Property": the first name is looked up among the
// application's windows, each further name among the descendants of the object found before it,
// all by objectName without regard to letter case. The property is looked up among the object's
// meta-properties, again ignoring letter case; "Caption" and "Hint" reach the Qt property that
// shows them (text, window title, tab text, tooltip). Only text, integer and string-list
// properties are set: a language file changes what a control says, never whether it is enabled
// or visible.
class TLanguage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LanguageFile READ LanguageFile WRITE setLanguageFile)
    Q_PROPERTY(QStringList Properties READ Properties WRITE setProperties)
    Q_PROPERTY(QString Separator READ Separator WRITE setSeparator)

public:
    explicit TLanguage(QObject* owner = nullptr);

    QString LanguageFile() const { return languageFile_; }
    // Also makes the file the one every message lookup of the program reads.
    void setLanguageFile(const QString& path);

    QStringList Properties() const { return properties_; }
    void setProperties(const QStringList& properties) { properties_ = properties; }

    QString Separator() const { return separator_; }
    // Empty or only blanks stores ","; anything else is stored as it is.
    void setSeparator(const QString& separator);

    // Applies [Translations] to every entry of Properties, in list order. Throws
    // TranslationError for an integer property with a non-numeric value; the entries after it
    // are then left as they are.
    void Translate();

    // Sets the property named by `path` to `value`. An empty value, a path naming no object or
    // a property the object does not have changes nothing.
    void TranslateProperty(const QString& path, const QString& value);

    // The [Messages] translation of `text`, or `text` itself; the file is read at every call.
    QString MessageText(const QString& text) const;

signals:
    void OnBeforeTranslation(QObject* sender);
    void OnAfterTranslation(QObject* sender);
    // Before each property is set; a handler connected directly may change `newValue`.
    void OnTranslate(QObject* sender, QObject* component, const QString& propertyName,
                     const QString& oldValue, QString& newValue);

private:
    QString languageFile_;
    QStringList properties_;
    QString separator_;
};

}  // namespace karvelin
