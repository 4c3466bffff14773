/*
 * A combo box that can display a text outside its items, kept in offList_ and painted through
 * initStyleOption.
 */
#include "ChoiceList.h"

#include <QSignalBlocker>
#include <QStyleOptionComboBox>

ChoiceList::ChoiceList(QWidget* parent) : QComboBox(parent) {
    // A choice, or an index set by code, replaces the text shown alone.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { offList_.clear(); });
}

void ChoiceList::showText(const QString& text) {
    // Blocks currentIndexChanged, so the constructor's handler cannot clear offList_ and no choice
    // is announced.
    const QSignalBlocker blocker(this);
    const int index = findText(text, Qt::MatchFixedString);
    setCurrentIndex(index);
    offList_ = index >= 0 ? QString() : text;
    update();
}

QString ChoiceList::shownText() const {
    return currentIndex() >= 0 ? currentText() : offList_;
}

void ChoiceList::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    // With no current item, offList_ is painted as the shown text.
    if (currentIndex() < 0)
        option->currentText = offList_;
}
