// The options dialog: the slideshows folder, key capture, Reset, OK and Cancel.
#include "options/OptionsForm.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The default assignments in stored form. OK writes this text even when no key was changed.
const QString DefaultKeys = QStringLiteral("PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#");

// Each test builds its own harness, so the fake context, settings and dialog record start empty
// and nothing carries over between tests.
struct Harness : FakeContext {};

// Controls are found by object name. qFatal ends the run at once if a name is not found, instead
// of letting a later step dereference null.
template <class T> T* Child(const OptionsForm& form, const char* name) {
    T* child = form.findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no control %s", name);
    return child;
}

// Column 1 of ListView1 holds the key name of each function, one top-level row per function, in
// the order left button, right button, exit, go back.
QStringList KeyColumn(const OptionsForm& form) {
    const auto* list = Child<QTreeWidget>(form, "ListView1");
    QStringList keys;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        keys << list->topLevelItem(row)->text(1);
    return keys;
}

// Clicking the centre of the row's rectangle on the viewport drives selection through real mouse
// handling, so the form's own click reaction runs. The row must be laid out for the rectangle to
// be valid.
void ClickRow(OptionsForm& form, int row) {
    auto* list = Child<QTreeWidget>(form, "ListView1");
    const QRect cell = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// The dialog as the program first opens it; the program read the stored settings and took
// the stored folder at start-up.
std::unique_ptr<OptionsForm> ShowOptions(Harness& h) {
    // Settings are read into the context before the form is built. A folder already in the context
    // is kept, and the stored ssaddr is used only when it is empty, which
    // folderChosenWhileSavingIsShownAndStored relies on.
    h.context.storedSettings = SettingsTable::Read(h.settings);
    if (h.context.slideshowFolder.isEmpty())
        h.context.slideshowFolder = h.settings.values.value(QStringLiteral("ssaddr"));
    auto form = std::make_unique<OptionsForm>(h.context);
    // SetupKeys(false) runs before open so the list and context hold the stored keys.
    // resetThenCancelKeepsDefaultsUntilTheEnd calls it again to reload them.
    form->SetupKeys(false);
    // open() returns without waiting, so the test can go on to drive the visible dialog.
    form->open();
    return form;
}

} // namespace

class OptionsFormTest : public QObject {
    Q_OBJECT
private slots:
    void loadShowsStoredFolderAndKeys();
    void releasedKeyIsAssignedToTheSelectedFunction_data();
    void releasedKeyIsAssignedToTheSelectedFunction();
    void keysAreCapturedOnTheFolderTabToo();
    void keyPressedBeforeTheDialogOpenedIsNotCaptured();
    void resetThenCancelKeepsDefaultsUntilTheEnd();
    void okStoresFolderAndKeys();
    void folderChosenWhileSavingIsShownAndStored();
    void browseStartsAtThePictureFolder_data();
    void browseStartsAtThePictureFolder();
    void browsedFolderSurvivesCancelAndOkStoresIt();
    void leavingTheFolderTabFocusesTheKeyBox();
};

// Stored keys reach both the list and h.context.keys. The folder tab opens first, and the first
// function is selected with its key shown in Text2.
void OptionsFormTest::loadShowsStoredFolderAndKeys() {
    Harness h;
    h.settings.values = {{"ssaddr", "/home/u/shows"}, {"keys", "F5#116#B#66#ESC#27#X#88#"}};
    auto form = ShowOptions(h);
    QCOMPARE(form->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(Child<QLineEdit>(*form, "Text1")->text(), QStringLiteral("/home/u/shows"));
    QCOMPARE(Child<QTabWidget>(*form, "SSTab1")->currentIndex(), 0);
    QCOMPARE(Child<QTabWidget>(*form, "SSTab1")->tabText(1), QStringLiteral("Key options"));
    QCOMPARE(KeyColumn(*form), (QStringList{"F5", "B", "ESC", "X"}));
    QCOMPARE(h.context.keys.leftButton.code, 116);
    QCOMPARE(h.context.keys.goBack.code, 88);
    QCOMPARE(Child<QLabel>(*form, "Label1")->text(), QStringLiteral("Left mouse button"));
    QCOMPARE(Child<QLineEdit>(*form, "Text2")->text(), QStringLiteral("F5"));
    // SelectedKeyFunction counts from 1, so list row 0 is function 1.
    QCOMPARE(form->SelectedKeyFunction(), 1);
}

void OptionsFormTest::releasedKeyIsAssignedToTheSelectedFunction_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("function");
    QTest::newRow("F5 for Exit") << 2 << int(Qt::Key_F5) << 0 << "F5" << 116 << "Exit";
    QTest::newRow("letter A") << 0 << int(Qt::Key_A) << 0 << "A" << 65 << "Left mouse button";
    QTest::newRow("keypad 1") << 1 << int(Qt::Key_1) << int(Qt::KeypadModifier) << "a" << 97
                              << "Right mouse button";
    // Keys a dialog would usually act on are captured as plain keys: Shift alone gives SHIFT 16,
    // Escape does not cancel and Return does not confirm.
    QTest::newRow("a modifier alone") << 3 << int(Qt::Key_Shift) << 0 << "SHIFT" << 16 << "Go back";
    QTest::newRow("Escape does not cancel")
        << 3 << int(Qt::Key_Escape) << 0 << "ESC" << 27 << "Go back";
    QTest::newRow("Return does not confirm")
        << 0 << int(Qt::Key_Return) << 0 << "ENTER" << 13 << "Left mouse button";
}

void OptionsFormTest::releasedKeyIsAssignedToTheSelectedFunction() {
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, function);
    Harness h;
    auto form = ShowOptions(h);
    // The key tab is opened first because the row to click lives on it.
    Child<QTabWidget>(*form, "SSTab1")->setCurrentIndex(1);
    ClickRow(*form, row);
    QCOMPARE(form->SelectedKeyFunction(), row + 1);
    QCOMPARE(Child<QLabel>(*form, "Label1")->text(), function);

    // keyClick sends both the press and the release to the key box, so the whole key happens
    // inside the dialog.
    QTest::keyClick(Child<QLineEdit>(*form, "Text2"), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));

    // The dialog staying visible shows that Escape and Return were captured, not acted on.
    QVERIFY(form->isVisible());
    QCOMPARE(Child<QLineEdit>(*form, "Text2")->text(), name);
    QCOMPARE(KeyColumn(*form).at(row), name);
    // The pointers are ordered like the list rows, so rows[row] is the assignment the clicked row
    // stands for.
    const KeyAssignment* rows[] = {&h.context.keys.leftButton, &h.context.keys.rightButton,
                                   &h.context.keys.exit, &h.context.keys.goBack};
    QCOMPARE(rows[row]->name, name);
    QCOMPARE(rows[row]->code, code);
    // Only the selected function changed; nothing is stored before OK.
    QCOMPARE(KeyColumn(*form).size(), 4);
    // Left button keeps its default 33 unless it was the row being changed.
    if (row != 0)
        QCOMPARE(h.context.keys.leftButton.code, 33);
    // No setting is written until OK.
    QVERIFY(h.settings.values.isEmpty());
}

void OptionsFormTest::keysAreCapturedOnTheFolderTabToo() {
    Harness h;
    auto form = ShowOptions(h);
    // Both keys go to function 1, the default selection, even on the folder tab. F2 comes last and
    // replaces Home.
    QTest::keyClick(Child<QLineEdit>(*form, "Text1"), Qt::Key_Home);
    QTest::keyClick(Child<QPushButton>(*form, "btnBrowse"), Qt::Key_F2);
    QCOMPARE(h.context.keys.leftButton.name, QStringLiteral("F2"));
    QCOMPARE(h.context.keys.leftButton.code, 113);
    QCOMPARE(KeyColumn(*form).first(), QStringLiteral("F2"));
    // Typed keys never change the folder that OK stores.
    QCOMPARE(Child<QLineEdit>(*form, "Text1")->text(), QString());
}

void OptionsFormTest::keyPressedBeforeTheDialogOpenedIsNotCaptured() {
    Harness h;
    auto form = ShowOptions(h);
    // Alt+O opened the dialog: both keys come up inside it.
    QTest::keyRelease(Child<QLineEdit>(*form, "Text1"), Qt::Key_O, Qt::AltModifier);
    QTest::keyRelease(Child<QLineEdit>(*form, "Text1"), Qt::Key_Alt);
    // Releases whose presses came before the dialog opened leave the default 33 and PAGE UP.
    QCOMPARE(h.context.keys.leftButton.code, 33);
    QCOMPARE(KeyColumn(*form).first(), QStringLiteral("PAGE UP"));
    // A key pressed here is captured once, however far its events travel.
    QTest::keyClick(Child<QLineEdit>(*form, "Text1"), Qt::Key_O);
    // O pressed and released inside the dialog is captured as 79, since letters map to their
    // upper-case code, as A maps to 65.
    QCOMPARE(h.context.keys.leftButton.code, 79);
}

void OptionsFormTest::resetThenCancelKeepsDefaultsUntilTheEnd() {
    Harness h;
    // The stored keys differ from the defaults so Reset and the later reload can be told apart.
    h.settings.values.insert("keys", "F5#116#B#66#Q#81#X#88#");
    auto form = ShowOptions(h);
    // Exit is selected so the test can see Reset move the selection back to function 1.
    ClickRow(*form, 2);
    Child<QPushButton>(*form, "btnDefaults")->click();
    QCOMPARE(KeyColumn(*form), (QStringList{"PAGE UP", "PAGE DOWN", "ESC", "LEFT ARROW"}));
    QCOMPARE(form->SelectedKeyFunction(), 1);
    // Reset changes h.context.keys at once, not only the list.
    QCOMPARE(h.context.keys.exit.code, 27);
    Child<QPushButton>(*form, "btnCancel")->click();

    QVERIFY(!form->isVisible());
    // Cancel does not restore the keys in the context, so the defaults stay in effect for this
    // run. The stored key text and folder are left as they were.
    QCOMPARE(h.context.keys.leftButton.code, 33);
    QCOMPARE(h.settings.values.value("keys"), QStringLiteral("F5#116#B#66#Q#81#X#88#"));
    QVERIFY(!h.settings.values.contains("ssaddr"));
    // The next start loads what is stored.
    form->SetupKeys(false);
    QCOMPARE(h.context.keys.leftButton.code, 116);
}

void OptionsFormTest::folderChosenWhileSavingIsShownAndStored() {
    Harness h;
    h.settings.values.insert("ssaddr", "/home/u/shows");
    // The dialog is first opened after a save chose another folder.
    h.context.slideshowFolder = QStringLiteral("/chosen/when/saving");
    auto form = ShowOptions(h);
    // The folder already in the context wins over the stored ssaddr, and OK writes it to ssaddr.
    QCOMPARE(Child<QLineEdit>(*form, "Text1")->text(), QStringLiteral("/chosen/when/saving"));
    QCOMPARE(h.context.slideshowFolder, QStringLiteral("/chosen/when/saving"));
    Child<QPushButton>(*form, "btnOK")->click();
    QCOMPARE(h.settings.values.value("ssaddr"), QStringLiteral("/chosen/when/saving"));
}

void OptionsFormTest::okStoresFolderAndKeys() {
    Harness h;
    h.settings.values.insert("ssaddr", "/home/u/shows");
    auto form = ShowOptions(h);
    // The spy counts slideshowFolderStored emissions, and OK must emit it exactly once.
    QSignalSpy stored(form.get(), &OptionsForm::slideshowFolderStored);
    Child<QPushButton>(*form, "btnOK")->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(h.settings.values.value("ssaddr"), QStringLiteral("/home/u/shows"));
    // Keys are written on OK even though none changed, giving the default text.
    QCOMPARE(h.settings.values.value("keys"), DefaultKeys);

    // Reopening the same form keeps its state. Function 4 is given Space, which is stored as
    // SPACEBAR#32# in the last pair.
    form->open();
    ClickRow(*form, 3);
    QTest::keyClick(Child<QLineEdit>(*form, "Text2"), Qt::Key_Space);
    Child<QPushButton>(*form, "btnOK")->click();
    QCOMPARE(h.settings.values.value("keys"),
             QStringLiteral("PAGE UP#33#PAGE DOWN#34#ESC#27#SPACEBAR#32#"));
}

void OptionsFormTest::browseStartsAtThePictureFolder_data() {
    QTest::addColumn<QString>("pictureFolder");
    QTest::newRow("source folder set") << "/home/u/pictures";
    QTest::newRow("no source folder") << "";
}

// The picker is offered the picture folder as it is, even when it is empty. With no folder queued
// in the fake dialogs the picker returns nothing, so Text1 keeps the stored folder and
// ChosenFolder stays empty.
void OptionsFormTest::browseStartsAtThePictureFolder() {
    QFETCH(QString, pictureFolder);
    Harness h;
    h.settings.values.insert("ssaddr", "/old");
    h.context.pictureFolder = pictureFolder;
    auto form = ShowOptions(h);
    Child<QPushButton>(*form, "btnBrowse")->click(); // the picker is cancelled
    // The fake records each dialog shown with its kind, title and proposed path.
    QCOMPARE(h.dialogs.shown.size(), 1);
    QCOMPARE(h.dialogs.shown[0].kind, QStringLiteral("pickFolder"));
    QCOMPARE(h.dialogs.shown[0].title, QStringLiteral("Select the folder for your slideshows"));
    QCOMPARE(h.dialogs.shown[0].proposed, pictureFolder);
    QCOMPARE(Child<QLineEdit>(*form, "Text1")->text(), QStringLiteral("/old"));
    QCOMPARE(form->ChosenFolder(), QString());
}

void OptionsFormTest::browsedFolderSurvivesCancelAndOkStoresIt() {
    Harness h;
    h.settings.values.insert("ssaddr", "/old");
    auto form = ShowOptions(h);
    // The folder is queued before Browse so the fake picker returns it.
    h.dialogs.folders << "/new/shows";
    Child<QPushButton>(*form, "btnBrowse")->click();
    QCOMPARE(Child<QLineEdit>(*form, "Text1")->text(), QStringLiteral("/new/shows"));
    Child<QPushButton>(*form, "btnCancel")->click();
    // Cancel leaves the context folder and ssaddr unchanged. The browsed folder still stays in
    // Text1 and is shown on the next open, and OK then stores it in both places.
    QCOMPARE(h.context.slideshowFolder, QStringLiteral("/old"));
    QCOMPARE(h.settings.values.value("ssaddr"), QStringLiteral("/old"));

    form->open();
    QCOMPARE(Child<QLineEdit>(*form, "Text1")->text(), QStringLiteral("/new/shows"));
    Child<QPushButton>(*form, "btnOK")->click();
    QCOMPARE(h.context.slideshowFolder, QStringLiteral("/new/shows"));
    QCOMPARE(h.settings.values.value("ssaddr"), QStringLiteral("/new/shows"));
}

void OptionsFormTest::leavingTheFolderTabFocusesTheKeyBox() {
    Harness h;
    auto form = ShowOptions(h);
    // Focus only settles in an active window, so the test waits for activation first. It then
    // polls with QTRY_VERIFY until the tab change has moved focus to Text2.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Child<QTabWidget>(*form, "SSTab1")->setCurrentIndex(1);
    QTRY_VERIFY(Child<QLineEdit>(*form, "Text2")->hasFocus());
    // Later showings keep the tab last used.
    form->hide();
    form->open();
    QCOMPARE(Child<QTabWidget>(*form, "SSTab1")->currentIndex(), 1);
}

// QTEST_MAIN creates the application object that the widgets and real event delivery need.
QTEST_MAIN(OptionsFormTest)
#include "tst_optionsform.moc"
