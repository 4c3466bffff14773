#include "VersionForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString ProductName = QStringLiteral("Orrisdeck");

} // namespace

VersionForm::VersionForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VersionForm"));
    setWindowTitle(ProductName);
    setModal(false);
    rows_ = new QTreeWidget;
    rows_->setObjectName(QStringLiteral("ListView1"));
    rows_->setRootIsDecorated(false);
    rows_->setSelectionMode(QAbstractItemView::NoSelection);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    // Hiding keeps the dialog object, so the same form can be shown again with its rows already
    // filled.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows_, 1);
    layout->addLayout(buttons);
    resize(420, 180);
    fillRows();
}

QString VersionForm::Version() {
    // QStringLiteral needs a string literal, so the build-time version macro must expand to one.
    return QStringLiteral(ORRISDECK_VERSION);
}

QString VersionForm::Copyright() {
    return QStringLiteral("Copyright \u00A9 2026 the Orrisdeck authors");
}

void VersionForm::fillRows() {
    // Clearing first keeps a repeated call from adding the three rows a second time.
    rows_->clear();
    rows_->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    rows_->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Product Name"), ProductName}));
    rows_->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Version"), Version()}));
    rows_->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Copyright"), Copyright()}));
}

void VersionForm::showEvent(QShowEvent* event) {
    // A quarter and two thirds of the list's width.
    const int width = rows_->viewport()->width();
    // Example: a 400-pixel viewport gives columns of 100 and 266 (integer division), and the rest
    // of the width stays empty.
    rows_->setColumnWidth(0, width / 4);
    rows_->setColumnWidth(1, width * 2 / 3);
    QDialog::showEvent(event);
}
