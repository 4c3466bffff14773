#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QObject;

// Switches a window's commands on and off by name, and locks all of them while a long
// operation runs. The managed controls are the window's child widgets and actions
// (menu entries; a menu through its menuAction()) whose name begins, in any case, with
// "btn", "cmb", "msh", "hsc", "lbl", "lb2", "txt", "tre", "men", "ck" or "sl" (not
// those of a dialog or other window that is kept as the window's child). Each has
// an entry holding its name and the enabled state it ought to have. Controls with the
// prefixes "txt", "cmb" and "lbl" show white when enabled and the button-face colour
// when disabled.
//
// Actions must have an object inside the window as parent to be found. Freezes must not
// nest: a second FreezeControls would record the frozen states.
class ControlStates {
public:
    explicit ControlStates(QWidget* window);

    // The window whose controls these are.
    QWidget* window() const { return window_; }

    // Records every managed control's name and enabled state; changes no control.
    void RecordControls();
    // Records like RecordControls, then disables every managed control.
    void FreezeControls();
    // Gives the k-th managed control the state of the k-th entry.
    void RestoreControls();
    // Set the entry and the control of that name (any case); unknown names are ignored.
    void EnableControl(const QString& name);
    void DisableControl(const QString& name);

    // The recorded state of the first entry called name; false when there is none.
    bool recordedEnabled(const QString& name) const;

private:
    struct Entry {
        QString name;
        bool enabled = false;
    };

    QList<QObject*> managedControls() const;
    bool IsControl(const QObject* child) const;
    QObject* findControl(const QString& name) const;
    void setControl(const QString& name, bool enabled);

    QPointer<QWidget> window_;
    QList<Entry> entries_;
};
