#pragma once

#include <QWidget>

// A tab's page that takes its content into its layout only when the tab is first shown.
// The content exists from the start, hidden, so its controls can be filled and switched
// before then; until it is laid out the tab widget does not measure it, work the window's
// first showing need not wait for.
class TabPage : public QWidget {
    Q_OBJECT
public:
    // Takes content as its child.
    explicit TabPage(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* content_;
    bool laidOut_ = false;
};
