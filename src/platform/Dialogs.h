#pragma once

#include <QString>

class QWidget;

// Message boxes, the input box and the file and folder pickers. Everything the user is
// told or asked goes through here, so that tests can read the exact texts and answer.
class Dialogs {
public:
    // OkCancelDefaultCancel: OK and Cancel, with Cancel taking Enter. SaveDontSaveCancel:
    // "Save" (answers Yes), "Don't Save" (answers No) and "Cancel", for leaving unsaved
    // changes; Save takes Enter.
    enum class Buttons { Ok, OkCancel, YesNo, OkCancelDefaultCancel, SaveDontSaveCancel };
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Dialogs() = default;

    // Shows text with the buttons and returns the one pressed. Closing the box counts
    // as Cancel (OkCancel, SaveDontSaveCancel), No (YesNo) or Ok (Ok alone).
    virtual Answer message(const QString& text, const QString& title = QString(),
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;

    // Asks for a line of text; returns "" when the user cancels.
    virtual QString input(const QString& prompt, const QString& title, const QString& proposed) = 0;

    // Picks an existing file; "" when cancelled. filter uses Qt's "Sounds (*.wav)" form.
    virtual QString openFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;

    // Picks a folder, starting at start; "" when cancelled.
    virtual QString pickFolder(const QString& title, const QString& start) = 0;

    // Picks the name of a file to write, starting from proposed (a path); "" when
    // cancelled. Asks before an existing file is replaced.
    virtual QString saveFile(const QString& title, const QString& proposed, const QString& filter) {
        Q_UNUSED(title);
        Q_UNUSED(proposed);
        Q_UNUSED(filter);
        return QString();
    }
};

// The real dialogs over QMessageBox, QInputDialog and QFileDialog.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString input(const QString& prompt, const QString& title, const QString& proposed) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString pickFolder(const QString& title, const QString& start) override;
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override;

private:
    QWidget* parent_;
};
