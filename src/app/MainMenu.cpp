#include "MainMenu.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Entry {
    const char* name;
    const char* caption;
    QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey;
};

// A top-level menu, its entries with the desktop's usual shortcuts where they have one
// (Ctrl+O, Ctrl+S, Ctrl+Q, F1; the player's keys act only in the player's window): its menuAction()
// carries the control name. The popup widget itself gets a name outside the managed prefixes so
// that it is not counted twice.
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
        if (entry.shortcut != QKeySequence::UnknownKey)
            action->setShortcut(entry.shortcut);
    }
    return menu;
}

} // namespace

namespace MainMenu {

void Build(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    AddMenu(bar, "menuFile", "&File",
            {{"menuNewSlideshow", "&New slideshow"},
             {"menuOpenSource", "&Open Source Folder", QKeySequence::Open},
             {"menuSaveslideshow", "&Save slideshow", QKeySequence::Save},
             {"menuExportSlideshow", "&Export slideshow"},
             {"menuExportVideo", "Export &video…"},
             {nullptr, nullptr},
             {"menuExit", "E&xit", QKeySequence::Quit}});
    QMenu* edit = AddMenu(bar, "menuEdit", "&Edit",
                          {{"menuUndo", "&Undo", QKeySequence::Undo},
                           {"menuRedo", "&Redo"},
                           {nullptr, nullptr},
                           {"menuInsertSlide", "&Insert slide"},
                           {"menuDeleteSlide", "&Delete slide"},
                           {"menuAddAll", "&Add all"}});
    // Redo is Ctrl+Shift+Z on every desktop, the key it has on most of them.
    if (QAction* redo = edit->findChild<QAction*>(QStringLiteral("menuRedo")))
        redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    AddMenu(bar, "menuPlay", "&Play",
            {{"menuAutoplay", "&Auto"},
             {"menuManualPlay", "&Manual"},
             {"menuRecordSlideshow", "&Record"}});
    QAction* options = bar->addAction(QMenuBar::tr("&Options"));
    options->setObjectName(QStringLiteral("menuOptions"));
    AddMenu(bar, "menuHelp", "&Help",
            {{"menuHelpContents", "&Contents", QKeySequence::HelpContents},
             {"menuHelpSupport", "Support on the &web"},
             {"menuSupportMail", "Support &e-mail"},
             {"submenuVersion", "&About Orrisdeck"}});
}

QAction* Find(const QMainWindow& window, const QString& name) {
    return window.findChild<QAction*>(name);
}

} // namespace MainMenu
