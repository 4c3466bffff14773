#include "ExifTab.h"

#include "pictures/PictureProperties.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

ExifTab::ExifTab(int valueWidth, QWidget* parent) : QWidget(parent) {
    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("Label10"));
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("ListViewEXIF"));
    list_->setToolTip(tr("Data about this picture"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("EXIF tag"), tr("Value")});
    list_->setRootIsDecorated(false);
    // The list never shows a selection.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    // 1500 twips for the labels.
    list_->setColumnWidth(0, 100);
    list_->setColumnWidth(1, qMax(100, valueWidth));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(list_, 1);
}

void ExifTab::setHeading(const QString& heading) {
    heading_->setText(heading);
}

void ExifTab::showListing(const PropertyListing& listing) {
    if (!listing.listed)
        return;
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(listing.rows.size());
    for (const PropertyRow& row : listing.rows)
        items << new QTreeWidgetItem(QStringList{row.label, row.value});
    list_->addTopLevelItems(items);
}

void ExifTab::clearList() {
    list_->clear();
}
