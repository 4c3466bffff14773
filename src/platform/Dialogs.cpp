#include "Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// When ORRISDECK_MESSAGE_LOG names a file, every message shown is appended to it, one
// block per message ending with an empty line. Scripted runs of the program read it.
void LogMessage(const QString& text) {
    const QString path = qEnvironmentVariable("ORRISDECK_MESSAGE_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((text + QStringLiteral("\n\n")).toUtf8());
}

// A message box sizes itself by its text and buttons alone, so a short text under a long
// title had the title cut off in the frame ("SLID… NGED"): a spacer as wide as the title
// and the frame's own buttons goes under everything. It is added last, because setting
// the icon lays the box out anew and would drop it.
void FitTitle(QMessageBox& box, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true); // window managers commonly draw titles bold
    const int width = QFontMetrics(titleFont).horizontalAdvance(title) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

Dialogs::Answer QtDialogs::message(const QString& text, const QString& title, Buttons buttons,
                                   Icon icon) {
    LogMessage(text);
    QMessageBox box(parent_);
    box.setText(text);
    const QString shownTitle = title.isEmpty() ? QApplication::applicationName() : title;
    box.setWindowTitle(shownTitle);
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
    case Buttons::OkCancelDefaultCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        if (buttons == Buttons::OkCancelDefaultCancel)
            box.setDefaultButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::SaveDontSaveCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.button(QMessageBox::Discard)->setText(QObject::tr("Don't Save"));
        box.setEscapeButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        break;
    }
    FitTitle(box, shownTitle);
    const int pressed = box.exec();
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::OkCancelDefaultCancel:
        return pressed == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo:
        return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
    case Buttons::SaveDontSaveCancel:
        return pressed == QMessageBox::Save      ? Answer::Yes
               : pressed == QMessageBox::Discard ? Answer::No
                                                 : Answer::Cancel;
    }
    return Answer::Cancel;
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& proposed) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, proposed, &ok);
    return ok ? answer : QString();
}

QString QtDialogs::openFile(const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, title, folder, filter);
}

QString QtDialogs::saveFile(const QString& title, const QString& proposed, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, title, proposed, filter);
}

QString QtDialogs::pickFolder(const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent_, title, start);
}
