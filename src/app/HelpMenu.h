#pragma once

#include <QObject>

struct AppContext;
class HelpWindow;
class QMainWindow;
class VersionForm;

// The Help menu's commands: the help contents, the support web page and mail, and the
// about box. The help window and the about box are made when first asked for.
class HelpMenu : public QObject {
    Q_OBJECT
public:
    HelpMenu(QMainWindow& window, AppContext& context);

    void ShowHelpContents();
    void ShowAbout();
    // Closes the help window, as the program does at shutdown.
    void CloseHelp();

    HelpWindow* helpWindow() const { return help_; }
    VersionForm* aboutBox() const { return about_; }

private:
    QMainWindow& window_;
    AppContext& context_;
    HelpWindow* help_ = nullptr;
    VersionForm* about_ = nullptr;
};
