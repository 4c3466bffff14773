#pragma once

#include <QWidget>

class QLabel;
class QTreeWidget;
struct PropertyListing;

// The "EXIF" tab: the details heading and the list of the selected picture's properties.
// The list is made when the tab is first shown or first given a listing: a list view lays
// itself out even while hidden, work the window's start need not wait for.
class ExifTab : public QWidget {
    Q_OBJECT
public:
    // valueWidth: width in pixels of the "Value" column.
    explicit ExifTab(int valueWidth, QWidget* parent = nullptr);

    void setHeading(const QString& heading);
    // Replaces the rows by the listing's; a listing that was not listed leaves them.
    void showListing(const PropertyListing& listing);
    void clearList();
    // The list; none until the tab is first shown or given a listing.
    QTreeWidget* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* ensureList();

    int valueWidth_;
    QLabel* heading_;
    QTreeWidget* list_ = nullptr;
};
