#pragma once

#include <QString>

class QAction;
class QMainWindow;

// Builds the main window's menu bar. Every entry is a QAction carrying its control name
// as objectName (a top-level menu through its menuAction()), so the control state
// manager and the tests find it by name.
namespace MainMenu {

void Build(QMainWindow& window);

// The entry called name, or nullptr.
QAction* Find(const QMainWindow& window, const QString& name);

} // namespace MainMenu
