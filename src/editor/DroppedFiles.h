#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Files dropped from a file manager: the pictures among them, and why the others were
// refused.
struct DroppedFiles {
    QStringList pictures; // local picture files and video clips, in the order dropped
    QStringList refused;  // one line per refused item: its name and the reason
    // The message telling the user what was refused; "" when nothing was.
    QString refusalMessage() const;
};

// Sorts the dropped URLs: local files that IsSlideFile accepts (pictures and video clips) are
// taken, like the ones a source folder lists; folders, missing files, other files and URLs that are
// not local files are refused.
DroppedFiles SortDroppedFiles(const QList<QUrl>& urls);
