/*
 * Watches key events for the whole application, but acts only on keys aimed at widgets in the main
 * window. It decides which keys reach the focused control. It also turns a release of the
 * configured left-button key into a manual play. The filter is installed in the constructor, and
 * the object is a child of the window.
 */
#include "MainWindowKeys.h"

#include "options/KeyNames.h"
#include "platform/AppContext.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Editable combo boxes and writable line edits count as text fields; spin boxes and text edits
// count whether or not they are read-only.
bool IsTextField(const QObject* object) {
    if (const auto* combo = qobject_cast<const QComboBox*>(object))
        return combo->isEditable();
    if (const auto* edit = qobject_cast<const QLineEdit*>(object))
        return !edit->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr;
}

// Tab with Ctrl or Alt is not a focus move, so it is kept from the controls.
bool MovesFocus(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

MainWindowKeys::MainWindowKeys(QWidget& window, const AppContext& context, QAction* play,
                               QAction* manualPlay)
    : QObject(&window), window_(window), context_(context), play_(play), manualPlay_(manualPlay) {
    // Key events go to the focused control first, so the window watches them all.
    qApp->installEventFilter(this);
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Every event other than a key press or release passes through untouched.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other top-level windows, or for objects that are not widgets, are left alone.
    if (widget == nullptr || widget->window() != &window_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The menu bar, once Alt has given it the keyboard, is steered with the keys.
    if (IsTextField(widget) || MovesFocus(*key) || qobject_cast<const QMenuBar*>(widget))
        return false;

    // Only a release counts, and auto-repeat releases are ignored, so holding the key starts one
    // show. The key is matched by its virtual key code against the stored left-button key.
    if (type == QEvent::KeyRelease && !key->isAutoRepeat() && play_ && play_->isEnabled() &&
        manualPlay_ && VirtualKeyCode(*key) == context_.keys.leftButton.code) {
        manualPlay_->trigger();
        return true;
    }
    // Returning true swallows the key, so every other key is kept from the control, while Insert
    // and Delete pass through.
    return key->key() != Qt::Key_Insert && key->key() != Qt::Key_Delete;
}
