#include "MainMenu.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Entry {
    const char* name;
    const char* caption;
};

// A top-level menu: its menuAction() carries the control name. The popup widget itself
// gets a name outside the managed prefixes so that it is not counted twice.
QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption,
               std::initializer_list<Entry> entries) {
    QMenu* menu = bar->addMenu(QMenuBar::tr(caption));
    menu->setObjectName(QStringLiteral("popup_") + QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    for (const Entry& entry : entries) {
        if (entry.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QMenu::tr(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
    }
    return menu;
}

} // namespace

namespace MainMenu {

void Build(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    AddMenu(bar, "menuFile", "&File",
            {{"menuNewSlideshow", "&New slideshow"},
             {"menuOpenSource", "&Open Source Folder"},
             {"menuSaveslideshow", "&Save slideshow"},
             {"menuExportSlideshow", "&Export slideshow"},
             {"menuExportVideo", "Export &video…"},
             {nullptr, nullptr},
             {"menuExit", "E&xit"}});
    AddMenu(bar, "menuEdit", "&Edit",
            {{"menuInsertSlide", "&Insert slide"},
             {"menuDeleteSlide", "&Delete slide"},
             {"menuAddAll", "&Add all"}});
    AddMenu(bar, "menuPlay", "&Play",
            {{"menuAutoplay", "&Auto"},
             {"menuManualPlay", "&Manual"},
             {"menuRecordSlideshow", "&Record"}});
    QAction* options = bar->addAction(QMenuBar::tr("&Options"));
    options->setObjectName(QStringLiteral("menuOptions"));
    AddMenu(bar, "menuHelp", "&Help",
            {{"menuHelpContents", "&Contents"},
             {"menuHelpSupport", "Support on the &web"},
             {"menuSupportMail", "Support &e-mail"},
             {"submenuVersion", "&About Orrisdeck"}});
}

QAction* Find(const QMainWindow& window, const QString& name) {
    return window.findChild<QAction*>(name);
}

} // namespace MainMenu
