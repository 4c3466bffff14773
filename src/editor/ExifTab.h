#pragma once

#include <QWidget>

class QLabel;
class QTreeWidget;
struct PropertyListing;

// The "EXIF" tab: the details heading and the list of the selected picture's properties.
class ExifTab : public QWidget {
    Q_OBJECT
public:
    // valueWidth: width in pixels of the "Value" column.
    explicit ExifTab(int valueWidth, QWidget* parent = nullptr);

    void setHeading(const QString& heading);
    // Replaces the rows by the listing's; a listing that was not listed leaves them.
    void showListing(const PropertyListing& listing);
    void clearList();
    QTreeWidget* list() const { return list_; }

private:
    QLabel* heading_;
    QTreeWidget* list_;
};
