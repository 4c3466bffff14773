#include "TabPage.h"

#include <QVBoxLayout>

TabPage::TabPage(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    content_->hide();
}

void TabPage::showEvent(QShowEvent* event) {
    if (!laidOut_) {
        laidOut_ = true;
        layout()->addWidget(content_);
        content_->show();
        // Place the content now, so that the tab's first painting shows it in place.
        layout()->activate();
    }
    QWidget::showEvent(event);
}
