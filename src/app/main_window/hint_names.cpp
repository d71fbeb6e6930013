/*
 * Gives controls without visible text an accessible name, taken from the tooltip or, failing that,
 * from the label whose buddy they are. The constructor filters events of the window and of the
 * children that exist at that moment, so it has to run after the controls are built. From then on
 * a tooltip change renames its one control, and a language change at the window names them anew.
 */
#include "app/main_window/hint_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace karvelin {

namespace {

bool ShowsNoText(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text().isEmpty();
    }
    // A box would be named by what it holds: a number says nothing of what it is for.
    return qobject_cast<const QAbstractItemView*>(control) ||
           qobject_cast<const QProgressBar*>(control) || qobject_cast<const QComboBox*>(control);
}

QString WithoutShortcut(QString hint) {
    // Cuts at the last match, so earlier brackets stay; a hint that begins with one is kept whole
    // rather than emptied.
    if (const auto shortcut = hint.lastIndexOf(QLatin1String(" [")); shortcut > 0) {
        hint.truncate(shortcut);
    }
    return hint;
}

}  // namespace

HintNames::HintNames(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
    for (QWidget* control : window_.findChildren<QWidget*>()) control->installEventFilter(this);
    nameAll();
}

void HintNames::nameAll() {
    for (QWidget* control : window_.findChildren<QWidget*>()) name(control);
}

void HintNames::name(QWidget* control) {
    if (!ShowsNoText(control)) return;
    QString name = WithoutShortcut(control->toolTip());
    if (name.isEmpty()) {
        for (const QLabel* label : window_.findChildren<QLabel*>()) {
            if (label->buddy() == control) name = label->text().remove(QLatin1Char('&'));
        }
    }
    // With neither tooltip nor buddy label the name becomes empty, which drops an earlier one.
    control->setAccessibleName(name);
}

bool HintNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTipChange && watched->isWidgetType()) {
        name(static_cast<QWidget*>(watched));
    }
    // A language loaded renames the captions too.
    if (event->type() == QEvent::LanguageChange && watched == &window_) nameAll();
    return QObject::eventFilter(watched, event);
}

}  // namespace karvelin
