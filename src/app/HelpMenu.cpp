/*
 * Connects the Help menu's actions to the help window, the support page and mail, and the about
 * box. The actions are found by control name in the main window. Both windows are made as children
 * of the main window the first time they are asked for, then reused.
 */
#include "HelpMenu.h"

#include "HelpWindow.h"
#include "MainMenu.h"
#include "Support.h"
#include "VersionForm.h"
#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QAction>
#include <QMainWindow>

HelpMenu::HelpMenu(QMainWindow& window, AppContext& context)
    : QObject(&window), window_(window), context_(context) {
    // An action missing from the menu is skipped, and its command stays unconnected.
    auto on = [this](const char* name, auto handler) {
        if (QAction* action = MainMenu::Find(window_, QLatin1String(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("menuHelpContents", [this] { ShowHelpContents(); });
    on("menuHelpSupport", [this] { Support::Open(Support::WebPage(), context_.dialogs); });
    on("menuSupportMail", [this] { Support::Open(Support::MailTo(), context_.dialogs); });
    on("submenuVersion", [this] { ShowAbout(); });
}

void HelpMenu::ShowHelpContents() {
    if (help_ == nullptr)
        help_ = new HelpWindow(&window_);
    // A missing or unreadable help file gives a warning with the file's elided name instead of an
    // empty window.
    if (!help_->ShowContents(context_.helpFile))
        context_.dialogs.message(QStringLiteral("Cannot open the help file '") +
                                     Text::ElidedName(context_.helpFile) + QLatin1Char('\''),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void HelpMenu::ShowAbout() {
    if (about_ == nullptr)
        about_ = new VersionForm(&window_);
    // The same box is reused each time; raise and activate bring it to the front if it is already
    // open.
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void HelpMenu::CloseHelp() {
    // Nothing is closed when help was never opened.
    if (help_)
        help_->close();
}
