#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Gives every file copied into an export folder its own name there. The same source
// file always gets the same name (it is copied once); two different files with the same
// name get "beach.jpg", "beach (2).jpg", ... Names are kept distinct without regard to
// case, so the folder also works where case is not told apart.
class ExportNames {
public:
    explicit ExportNames(const QString& exportFolder);

    // Keeps name for something that is not a copied file (the slideshow file itself).
    void reserve(const QString& name);

    // Files already inside the export folder keep their own names; call this for every
    // source before the first nameFor(), so no copy is written over one of them.
    void keepResident(const QString& source);

    // The name of source's copy in the export folder.
    QString nameFor(const QString& source);

private:
    static QString keyOf(const QString& source);
    bool isTaken(const QString& name) const;
    void take(const QString& key, const QString& name);

    QString folder_;
    QHash<QString, QString> bySource_; // source key -> name in the folder
    QSet<QString> taken_;              // lower-case names given out
};
