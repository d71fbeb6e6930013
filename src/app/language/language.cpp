/*
 * Writes translated strings into live Qt objects that it finds by name. Translate reads one value
 * for each listed path and hands it to TranslateProperty, which walks the names down to one
 * object, has ResolveTarget turn the last name into a Target and converts the value to the type
 * found there. Target hides whether a text goes to a meta-property or to a tab. The file, the path
 * list and the separator are state of the TLanguage object, so they have to be set before
 * Translate reads them.
 */
#include "app/language/language.h"

#include <QApplication>
#include <QFile>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <optional>

#include "app/core_path.h"
#include "lang/message_text.h"
#include "platform/profile_file.h"

namespace karvelin {

namespace {

// Trims every character from 0 to 32 at both ends, as the language files have always been read.
QString Trimmed(const QString& text) {
    // For a space, "a" and a tab, begin stops at 1 and end at 2, which leaves "a". In a text of
    // blanks only, begin runs up to end and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.mid(begin, end - begin);
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Another window parented inside a form (a dialog, say) is a form of its own with its own names;
// popups such as menus belong to the form.
bool IsOtherForm(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->windowType() != Qt::Popup;
}

// Depth first in creation order, so the form's own controls come before those of anything it
// created later.
QObject* FindDescendantNamed(const QObject* parent, const QString& name) {
    for (QObject* child : parent->children()) {
        // Skips the whole subtree, so an equal name inside a nested dialog cannot be hit by a path
        // of this form.
        if (IsOtherForm(child)) continue;
        if (SameName(child->objectName(), name)) return child;
        if (QObject* found = FindDescendantNamed(child, name)) return found;
    }
    return nullptr;
}

QObject* FindWindowNamed(const QString& name) {
    // Qt promises no order for this list, so window names should be unique for a path to be
    // unambiguous.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (SameName(window->objectName(), name)) return window;
    }
    return nullptr;
}

// Climbs from the object's own class to QObject and looks at each class's own properties only,
// from propertyOffset on. A property redeclared in a derived class is therefore found before the
// inherited one.
std::optional<QMetaProperty> FindMetaProperty(const QObject* object, const QString& name) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            if (SameName(QLatin1String(meta->property(i).name()), name)) return meta->property(i);
        }
    }
    return std::nullopt;
}

// The tab widget that shows `page` as one of its tabs, if any.
QTabWidget* TabWidgetShowing(QObject* object) {
    auto* page = qobject_cast<QWidget*>(object);
    if (!page || !qobject_cast<QStackedWidget*>(page->parentWidget())) return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// Where a translated value lands: a meta-property, or the tab text of a tab page.
struct Target {
    // Either `property` or `tabs` has to be set: without tabs, the methods below dereference
    // `property` unchecked.
    QObject* object;
    std::optional<QMetaProperty> property;
    QTabWidget* tabs = nullptr;

    enum class Kind { Text, Integer, List, Other };

    Kind kind() const {
        if (tabs) return Kind::Text;
        switch (property->metaType().id()) {
            case QMetaType::QString:
                return Kind::Text;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                return Kind::Integer;
            case QMetaType::QStringList:
                return Kind::List;
            default:
                return Kind::Other;
        }
    }

    // Integer and list properties give an empty string here, so OnTranslate reports no old value
    // for them.
    QString text() const {
        if (tabs) return tabs->tabText(tabs->indexOf(qobject_cast<QWidget*>(object)));
        return kind() == Kind::Text ? property->read(object).toString() : QString();
    }

    void write(const QVariant& value) const {
        if (tabs) {
            tabs->setTabText(tabs->indexOf(qobject_cast<QWidget*>(object)), value.toString());
        } else if (property->isWritable()) {
            property->write(object, value);
        }
    }
};

std::optional<Target> NamedTarget(QObject* object, const char* name) {
    if (auto property = FindMetaProperty(object, QLatin1String(name))) {
        return Target{object, property};
    }
    return std::nullopt;
}

// "Caption" and "Hint" are what the language files call a control's visible text and tooltip.
std::optional<Target> ResolveTarget(QObject* object, const QString& name) {
    // A real property of that name wins over the two aliases below.
    if (auto property = FindMetaProperty(object, name)) return Target{object, property};
    if (SameName(name, QStringLiteral("Hint"))) return NamedTarget(object, "toolTip");
    if (!SameName(name, QStringLiteral("Caption"))) return std::nullopt;
    // The order matters: a tab page shows its caption on the tab, a window in its title bar, and
    // other controls in "text" or, like a QGroupBox, which has no "text", in "title".
    if (QTabWidget* tabs = TabWidgetShowing(object)) return Target{object, std::nullopt, tabs};
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow()) return NamedTarget(object, "windowTitle");
    if (auto target = NamedTarget(object, "text")) return target;
    return NamedTarget(object, "title");
}

// Parses with the property's own width and sign, so "-1" is accepted for an int but throws for an
// unsigned int. The caller must have seen Kind::Integer, which leaves only ULongLong for the
// default branch.
QVariant IntegerValue(const Target& target, const QString& value) {
    bool ok = false;
    QVariant result;
    switch (target.property->metaType().id()) {
        case QMetaType::Int:
            result = value.toInt(&ok, 10);
            break;
        case QMetaType::UInt:
            result = value.toUInt(&ok, 10);
            break;
        case QMetaType::LongLong:
            result = value.toLongLong(&ok, 10);
            break;
        default:
            result = value.toULongLong(&ok, 10);
            break;
    }
    if (!ok) {
        throw TranslationError(
            Message("'%s' ist kein gültiger Integerwert", {value.toStdString()}));
    }
    return result;
}

}  // namespace

TLanguage::TLanguage(QObject* owner) : QObject(owner) {}

void TLanguage::setLanguageFile(const QString& path) {
    languageFile_ = path;
    SetMessageLanguageFile(ToCorePath(path));
}

void TLanguage::setSeparator(const QString& separator) {
    separator_ = Trimmed(separator).isEmpty() ? QStringLiteral(",") : separator;
}

void TLanguage::Translate() {
    // Emitted before the file and the list are read, so a directly connected handler can still
    // change both.
    emit OnBeforeTranslation(this);
    const ProfileFile file(ToCorePath(languageFile_));
    for (const QString& entry : properties_) {
        if (Trimmed(entry).isEmpty()) continue;
        // Without a language file each value is empty, and TranslateProperty then leaves the texts
        // as they are.
        std::string value = languageFile_.isEmpty()
                                ? std::string()
                                : file.readString("Translations", entry.toStdString(), "");
        TranslateProperty(entry, QString::fromStdString(value));
    }
    // Texts the windows build themselves (free space, say) are built anew in the new language.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::LanguageChange));
    // The event posted above waits for the event loop, so directly connected handlers run before
    // the windows rebuild their texts. An entry that throws skips both the event and this signal.
    emit OnAfterTranslation(this);
}

void TLanguage::TranslateProperty(const QString& path, const QString& value) {
    QString rest = Trimmed(path);
    if (rest.isEmpty()) return;
    // A path without a dot never enters the loop and so names a property of the application object
    // itself.
    QObject* current = qApp;
    bool atApplication = true;
    qsizetype dot;
    // "FrmMain.BtnSplit.Caption" takes two rounds: FrmMain is sought among the windows, BtnSplit
    // among its descendants, and "Caption" stays in `rest` as the property name. Once a name is
    // not found, `current` stays null to the end.
    while ((dot = rest.indexOf(QLatin1Char('.'))) >= 0) {
        QString head = Trimmed(rest.left(dot));
        rest = Trimmed(rest.mid(dot + 1));
        // An empty name names nothing, not the first object that has no name.
        if (current && head.isEmpty()) current = nullptr;
        if (current) {
            current = atApplication ? FindWindowNamed(head) : FindDescendantNamed(current, head);
        }
        atApplication = false;
    }
    if (!current || value.isEmpty()) return;

    std::optional<Target> target = ResolveTarget(current, rest);
    QString newValue = value;
    // Emitted even when the property was not found, with an empty old value. The kind is applied
    // to newValue afterwards, so a number changed by a handler is still checked.
    emit OnTranslate(this, current, rest, target ? target->text() : QString(), newValue);
    if (!target) return;

    switch (target->kind()) {
        case Target::Kind::Text:
            target->write(newValue);
            break;
        case Target::Kind::Integer:
            target->write(IntegerValue(*target, newValue));
            break;
        case Target::Kind::List: {
            QStringList items;
            QString remaining = newValue;
            qsizetype at;
            // With separator ",", the value "a, b,," gives "a", "b" and an empty item: blanks
            // around items go, empty items in between stay, and an empty remainder is dropped. The
            // separator is empty until setSeparator is called; indexOf would then match at 0
            // forever, so the value becomes a single item.
            while (!separator_.isEmpty() && (at = remaining.indexOf(separator_)) >= 0) {
                items.append(Trimmed(remaining.left(at)));
                remaining = remaining.mid(at + separator_.size());
            }
            if (!Trimmed(remaining).isEmpty()) items.append(Trimmed(remaining));
            target->write(items);
            break;
        }
        case Target::Kind::Other:
            break;
    }
}

QString TLanguage::MessageText(const QString& text) const {
    // The qualifier is needed because this method hides the free function of the same name.
    return QString::fromStdString(karvelin::MessageText(text.toStdString()));
}

}  // namespace karvelin
