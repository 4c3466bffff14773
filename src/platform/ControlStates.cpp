#include "ControlStates.h"

#include "Text.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace {

const char* const ManagedPrefixes[] = {"btn", "cmb", "msh", "hsc", "lbl", "lb2",
                                       "txt", "tre", "men", "ck",  "sl"};

bool IsManagedName(const QString& name) {
    for (const char* prefix : ManagedPrefixes)
        if (Text::StartsWithNoCase(name, QLatin1String(prefix)))
            return true;
    return false;
}

bool HasColouredBackground(const QString& name) {
    return Text::StartsWithNoCase(name, QStringLiteral("txt")) ||
           Text::StartsWithNoCase(name, QStringLiteral("cmb")) ||
           Text::StartsWithNoCase(name, QStringLiteral("lbl"));
}

// A menu is switched through its menuAction(), which shows it in the menu bar or in its
// parent menu; the action takes the menu's name so that both are found by it.
QObject* ControlOf(QObject* object) {
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        QAction* action = menu->menuAction();
        if (action->objectName().isEmpty())
            action->setObjectName(menu->objectName());
        return action;
    }
    return object;
}

// The name a child is switched by, without naming a menu's action (ControlOf does that).
QString ControlName(const QObject* object) {
    if (const auto* menu = qobject_cast<const QMenu*>(object)) {
        const QString actionName = menu->menuAction()->objectName();
        return actionName.isEmpty() ? menu->objectName() : actionName;
    }
    return object->objectName();
}

bool IsMenuAction(const QObject* object) {
    const auto* action = qobject_cast<const QAction*>(object);
    return action && action->menu() && action->menu()->menuAction() == action;
}

// The control's own setting: a widget inside a disabled parent still counts as enabled
// when it was not disabled itself, so that restoring gives it back its own state.
bool IsEnabled(const QObject* control) {
    if (const auto* action = qobject_cast<const QAction*>(control))
        return action->isEnabled();
    if (const auto* widget = qobject_cast<const QWidget*>(control))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    return false;
}

void SetEnabled(QObject* control, const QString& name, bool enabled, const QColor& buttonFace) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setEnabled(enabled);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return;
    widget->setEnabled(enabled);
    if (HasColouredBackground(name)) {
        const QColor colour = enabled ? QColor(Qt::white) : buttonFace;
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Button, colour);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
}

// A dialog or other window kept as a child of the window (a menu popup apart) has
// controls of its own that the window does not switch.
bool InOtherWindow(const QObject* object, const QWidget* window) {
    for (; object != nullptr && object != window; object = object->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
            return true;
    }
    return false;
}

} // namespace

ControlStates::ControlStates(QWidget* window) : window_(window) {}

QList<QObject*> ControlStates::managedControls() const {
    QList<QObject*> controls;
    if (!window_)
        return controls;
    // findChildren walks the tree depth first in creation order: the window's own order.
    const QList<QObject*> children = window_->findChildren<QObject*>();
    for (QObject* child : children) {
        if (IsControl(child) && IsManagedName(ControlName(child)))
            controls.append(ControlOf(child));
    }
    return controls;
}

bool ControlStates::IsControl(const QObject* child) const {
    if (!qobject_cast<const QWidget*>(child) && !qobject_cast<const QAction*>(child))
        return false;
    // A menu's action is met through its menu.
    return !IsMenuAction(child) && !InOtherWindow(child, window_);
}

QObject* ControlStates::findControl(const QString& name) const {
    if (!window_)
        return nullptr;
    // The first managed control of that name, as managedControls() would list it; the
    // name is compared first, so that one lookup does not weigh every control.
    const QList<QObject*> children = window_->findChildren<QObject*>();
    for (QObject* child : children) {
        const QString childName = ControlName(child);
        if (Text::SameText(childName, name) && IsManagedName(childName) && IsControl(child))
            return ControlOf(child);
    }
    return nullptr;
}

void ControlStates::RecordControls() {
    const QList<QObject*> controls = managedControls();
    entries_.clear();
    entries_.reserve(controls.size());
    for (QObject* control : controls)
        entries_.append({control->objectName(), IsEnabled(control)});
}

void ControlStates::FreezeControls() {
    RecordControls();
    const QColor buttonFace = window_->palette().color(QPalette::Active, QPalette::Button);
    for (QObject* control : managedControls())
        SetEnabled(control, control->objectName(), false, buttonFace);
}

void ControlStates::RestoreControls() {
    const QColor buttonFace = window_->palette().color(QPalette::Active, QPalette::Button);
    const QList<QObject*> controls = managedControls();
    // A control that appeared after the last recording has no entry and is left alone.
    for (int k = 0; k < controls.size() && k < entries_.size(); ++k)
        SetEnabled(controls.at(k), controls.at(k)->objectName(), entries_.at(k).enabled,
                   buttonFace);
}

void ControlStates::EnableControl(const QString& name) {
    setControl(name, true);
}

void ControlStates::DisableControl(const QString& name) {
    setControl(name, false);
}

bool ControlStates::recordedEnabled(const QString& name) const {
    for (const Entry& entry : entries_)
        if (Text::SameText(entry.name, name))
            return entry.enabled;
    return false;
}

void ControlStates::setControl(const QString& name, bool enabled) {
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return Text::SameText(e.name, name); });
    if (entry == entries_.end())
        return;
    entry->enabled = enabled;
    if (QObject* control = findControl(name)) {
        const QColor buttonFace = window_->palette().color(QPalette::Active, QPalette::Button);
        SetEnabled(control, name, enabled, buttonFace);
    }
}
