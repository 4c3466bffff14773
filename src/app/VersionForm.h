#pragma once

#include <QDialog>

class QTreeWidget;

// The about box: product name, version and copyright notice. The main window stays
// usable while it shows; OK hides it.
class VersionForm : public QDialog {
    Q_OBJECT
public:
    explicit VersionForm(QWidget* parent = nullptr);

    // "major.minor.revision" of this build.
    static QString Version();
    static QString Copyright();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillRows();

    QTreeWidget* rows_;
};
