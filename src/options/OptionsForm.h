#pragma once

#include <QDialog>
#include <QSet>

struct AppContext;
struct KeyAssignment;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

// The options dialog: the slideshows folder and the player's four keys. It is made once
// and only hidden between showings, so the folder chosen with Browse, the key list and
// the tab last shown last for the whole run. A key is assigned by pressing and releasing
// it anywhere in the dialog; the new key is in force at once, also when the dialog is cancelled.
// OK stores the folder ("ssaddr") and the keys ("keys").
class OptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit OptionsForm(AppContext& context, QWidget* parent = nullptr);

    // Loads the key assignments from the setting "keys", or the defaults with reset,
    // into the program and the key list, and selects the first function.
    void SetupKeys(bool reset);

    // The row (1 to 4) whose key the next key release assigns.
    int SelectedKeyFunction() const { return selectedFunction_; }
    // The folder last returned by Browse in this run; "" until one is chosen.
    QString ChosenFolder() const { return chosenFolder_; }

signals:
    // OK stored the slideshows folder: the slideshow list must show its slideshows.
    void slideshowFolderStored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void browse();
    void storeAndClose();
    void selectFunction(int row);
    void captureKey(int code);
    // Says under the key list when one key is given to two functions: the player would take
    // it for the first of them only.
    void showSharedKeys();
    KeyAssignment& assignment(int row);
    static quint32 KeyId(const QKeyEvent& key);

    AppContext& context_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* folderBox_ = nullptr;
    QLabel* functionLabel_ = nullptr;
    QLineEdit* keyBox_ = nullptr;
    QLabel* sharedKeyWarning_ = nullptr;
    QTreeWidget* keyList_ = nullptr;
    QString chosenFolder_;
    int selectedFunction_ = 1;
    int shownTab_ = 0;
    QSet<quint32> pressed_; // keys pressed while the dialog had the keyboard
};
