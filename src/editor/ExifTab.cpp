/*
 * Builds the EXIF tab: a heading label above a two-column property list. ensureList creates the
 * list lazily, on the first showEvent or the first showListing, whichever comes first. Every later
 * call finds list_ set and reuses the same view. clearList called before then does nothing, since
 * there is no list to empty.
 */
#include "ExifTab.h"

#include "pictures/PictureProperties.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

ExifTab::ExifTab(int valueWidth, QWidget* parent) : QWidget(parent), valueWidth_(valueWidth) {
    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("Label10"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
}

QTreeWidget* ExifTab::ensureList() {
    if (list_)
        return list_;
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
    // The value column is at least 100 pixels wide, even when a narrower width was passed in.
    list_->setColumnWidth(1, qMax(100, valueWidth_));
    // Stretch 1 gives the list all the tab's spare height below the heading.
    static_cast<QVBoxLayout*>(layout())->addWidget(list_, 1);
    // Made while the tab is being shown, it is shown with it rather than a moment later.
    if (isVisible())
        list_->show();
    return list_;
}

void ExifTab::showEvent(QShowEvent* event) {
    ensureList();
    QWidget::showEvent(event);
}

void ExifTab::setHeading(const QString& heading) {
    heading_->setText(heading);
}

void ExifTab::showListing(const PropertyListing& listing) {
    if (!listing.listed)
        return;
    QTreeWidget* list = ensureList();
    // The old rows are dropped, and the new ones are built and then added in one batch.
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(listing.rows.size());
    for (const PropertyRow& row : listing.rows)
        items << new QTreeWidgetItem(QStringList{row.label, row.value});
    list->addTopLevelItems(items);
}

void ExifTab::clearList() {
    if (list_)
        list_->clear();
}
