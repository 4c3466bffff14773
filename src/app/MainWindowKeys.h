#pragma once

#include <QObject>

struct AppContext;
class QAction;
class QWidget;

// The main window sees every key before its controls. Keys are kept from the controls,
// with these exceptions: text fields (a name typed into the slideshow list) get all
// their keys, Tab and Shift+Tab move the focus, and Insert and Delete reach the focused
// control (the slideshow strip inserts and deletes slots with them). Releasing the
// player's "Left mouse button" key while Play is enabled starts a manual show.
class MainWindowKeys : public QObject {
    Q_OBJECT
public:
    MainWindowKeys(QWidget& window, const AppContext& context, QAction* play, QAction* manualPlay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    const AppContext& context_;
    QAction* play_;
    QAction* manualPlay_;
};
