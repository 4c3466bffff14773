/*
 * A top-level help window: a text browser with Back, Contents and Close buttons. ShowContents
 * loads the help file as HTML and makes it the only page in the history. Contents (home) returns
 * to that page, and Back follows the links taken since.
 */
#include "HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The Qt::Window flag makes this a separate window even though it has a parent, which owns it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Orrisdeck Help"));
    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Web and mail links leave the help for the desktop's own programs.
    browser_->setOpenExternalLinks(true);

    auto* back = new QPushButton(tr("Back"));
    auto* contents = new QPushButton(tr("Contents"));
    auto* close = new QPushButton(tr("Close"));
    // Back starts disabled; the backwardAvailable connection below enables it only while there is
    // a page to go back to.
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // Stretch factor 1 gives the browser all the extra height below the button row.
    layout->addWidget(browser_, 1);
    resize(640, 520);
}

bool HelpWindow::ShowContents(const QString& helpFile) {
    // A folder, a missing file or an unreadable file returns false before the browser is touched.
    if (!QFileInfo(helpFile).isFile() || !QFileInfo(helpFile).isReadable())
        return false;
    // The file's name does not say HTML, so its type is given.
    browser_->setSource(QUrl::fromLocalFile(helpFile), QTextDocument::HtmlResource);
    // Clearing the history makes Back start disabled and makes home go to this file, not to a page
    // loaded before.
    browser_->clearHistory();
    show();
    raise();
    activateWindow();
    return true;
}
