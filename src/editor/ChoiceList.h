#pragma once

#include <QComboBox>

// A drop-down list the user can only choose from, which can still show a text that is not
// one of its items (a recorded display time of 4.37 seconds). It is not editable: an
// editable list would carry a line edit and a completer that nobody types into.
class ChoiceList : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);

    // Shows the item of that text (any case) when there is one, otherwise the text alone
    // with no current item. Emits no signal: this is showing a value, not choosing one.
    void showText(const QString& text);
    // The text shown: the current item's, or the text shown alone.
    QString shownText() const;

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;

private:
    // Shown while there is no current item; empty whenever there is one.
    QString offList_;
};
