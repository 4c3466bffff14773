// Keys in the main window: kept from its controls except in text fields, Tab, Insert and
// Delete; the player's "Left mouse button" key starts a manual show.
#include "app/SetupForm.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

namespace {

struct Harness : FakeContext {};

// A control that records the keys it is given, as the slideshow strip would.
class KeyProbe : public QWidget {
public:
    // StrongFocus lets the probe take keyboard focus, so the window's key filter sees keys sent to
    // it.
    explicit KeyProbe(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> pressed;

protected:
    // Records only the keys the main window lets through to the control.
    void keyPressEvent(QKeyEvent* event) override { pressed << event->key(); }
};

} // namespace

class MainWindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void playKeyStartsAManualShow_data();
    void playKeyStartsAManualShow();
    void keysAreKeptFromControls();
    void insertAndDeleteReachTheFocusedControl();
    void typingReachesTheSlideshowName();
    void tabMovesTheFocus();
};

void MainWindowKeysTest::playKeyStartsAManualShow_data() {
    QTest::addColumn<bool>("playEnabled");
    QTest::addColumn<int>("assigned"); // code of the "Left mouse button" key; 0 keeps Page Up
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inTextField");
    QTest::addColumn<int>("shows");
    // With assigned 0 the leftButton key keeps Page Up; the rows set to 116 store the name F5 with
    // that code, so F5 starts a show and Page Up no longer does.
    QTest::newRow("Page Up with Play enabled") << true << 0 << int(Qt::Key_PageUp) << false << 1;
    QTest::newRow("Play disabled") << false << 0 << int(Qt::Key_PageUp) << false << 0;
    QTest::newRow("another key") << true << 0 << int(Qt::Key_PageDown) << false << 0;
    QTest::newRow("a reassigned key") << true << 116 << int(Qt::Key_F5) << false << 1;
    QTest::newRow("the old key after reassigning")
        << true << 116 << int(Qt::Key_PageUp) << false << 0;
    QTest::newRow("typed into the slideshow name") << true << 0 << int(Qt::Key_PageUp) << true << 0;
}

void MainWindowKeysTest::playKeyStartsAManualShow() {
    QFETCH(bool, playEnabled);
    QFETCH(int, assigned);
    QFETCH(int, key);
    QFETCH(bool, inTextField);
    QFETCH(int, shows);
    Harness h;
    SetupForm window(h.context);
    window.FormLoad(QString());
    if (assigned != 0)
        h.context.keys.leftButton = {QStringLiteral("F5"), assigned};
    if (playEnabled)
        window.controls().EnableControl(QStringLiteral("menuPlay"));
    // Counts the times the Manual Play action fires; the expected count is 0 or 1.
    QSignalSpy manual(window.findChild<QAction*>("menuManualPlay"), &QAction::triggered);
    QWidget* target = inTextField
                          ? static_cast<QWidget*>(window.findChild<QComboBox*>("cmbSlideshow"))
                          : window.findChild<QSlider*>("slFadeRate");
    // The combo box is enabled so that a key sent to it really reaches a text field.
    window.controls().EnableControl(QStringLiteral("cmbSlideshow"));

    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(manual.size(), shows);
}

void MainWindowKeysTest::keysAreKeptFromControls() {
    Harness h;
    SetupForm window(h.context);
    window.FormLoad(QString());
    auto* slider = window.findChild<QSlider*>("slFadeRate");
    const int before = slider->value();
    // None of these keys may move the slider; Page Up starts no show here because Play was never
    // enabled.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_PageUp})
        QTest::keyClick(slider, key);
    QCOMPARE(slider->value(), before);
}

void MainWindowKeysTest::insertAndDeleteReachTheFocusedControl() {
    Harness h;
    SetupForm window(h.context);
    auto* strip = new KeyProbe(window.centralWidget());
    // Only Insert and Delete reach a control; the letter, Return and the arrow key are kept from
    // it.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_A, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Right})
        QTest::keyClick(strip, key);
    QCOMPARE(strip->pressed, (QList<int>{Qt::Key_Insert, Qt::Key_Delete}));
}

void MainWindowKeysTest::typingReachesTheSlideshowName() {
    Harness h;
    SetupForm window(h.context);
    window.FormLoad(QString());
    auto* list = window.findChild<QComboBox*>("cmbSlideshow");
    window.controls().EnableControl(QStringLiteral("cmbSlideshow"));
    QTest::keyClicks(list->lineEdit(), QStringLiteral("Trip 2"));
    // Backspace must reach the text field, so "Trip 2" becomes "Trip 3".
    QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(list->lineEdit(), QStringLiteral("3"));
    QCOMPARE(list->currentText(), QStringLiteral("Trip 3"));
}

void MainWindowKeysTest::tabMovesTheFocus() {
    Harness h;
    SetupForm window(h.context);
    window.FormLoad(QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* slider = window.findChild<QSlider*>("slFadeRate");
    slider->setFocus();
    // Focus changes arrive through the event loop, so QTRY_VERIFY waits for them.
    QTRY_VERIFY(slider->hasFocus());
    QTest::keyClick(slider, Qt::Key_Tab);
    QTRY_VERIFY(!slider->hasFocus());
    QVERIFY(window.focusWidget() != nullptr);
}

QTEST_MAIN(MainWindowKeysTest)
#include "tst_mainwindowkeys.moc"
