#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help: the HTML help file shown in a window of its own, with links
// between its pages. The main window owns it and closes it at shutdown.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows helpFile at its contents page; false when the file cannot be read.
    bool ShowContents(const QString& helpFile);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
