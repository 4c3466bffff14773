#pragma once

#include "pictures/PropertyValues.h"

#include <QList>
#include <QLocale>
#include <QString>

class Dialogs;

// One row of the picture's property list: the label and the formatted value.
struct PropertyRow {
    QString label;
    QString value;
};

// What the property list should show for a picture. listed is false when no file exists
// at the path: the list is then left as it was.
struct PropertyListing {
    bool listed = false;
    QList<PropertyRow> rows;
};

// Lists the picture's pixel size and its camera properties. A failure while formatting
// shows "EXIF error in" with the path and the failure, and the rows made so far are kept.
PropertyListing ShowPictureProperties(const QString& path, Dialogs& dialogs, const QLocale& locale);
