/*
 * Tests ControlStates on a small window with a menu bar and named controls, recorded once before
 * each test. The tests cover enabling and disabling by name in any letter case, names the class
 * must ignore, freezing every managed control and restoring what each had, and the colours a
 * disabled control shows. They also check that a child dialog's buttons, the lb2 labels and a
 * control inside a disabled page are handled apart. RecordControls must run before any other call,
 * because a ControlStates that has recorded nothing changes nothing.
 */
#include "platform/ControlStates.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <memory>

namespace {

// A small main window: a menu bar with two menus, controls of every kind of prefix, a
// caption label that is not managed and a container page that is not managed either.
struct Host {
    QWidget window;
    QMenu* menuFile = nullptr;
    QMenu* menuPlay = nullptr;
    QAction* menuExit = nullptr;
    QAction* menuAutoplay = nullptr;
    // The popup itself is named popup_menuHelp, which is not a managed name, so the test can only
    // reach it through its menuAction's name, menuHelp.
    QMenu* helpPopup = nullptr;
    // An unnamed separator action inside menuFile; freezing must leave it enabled.
    QAction* separator = nullptr;
    QPushButton* btnSetZoom = nullptr;
    QComboBox* cmbSlideshow = nullptr;
    QLabel* lblProgress = nullptr;
    // The lb2 prefix marks a label that is disabled without its palette being touched.
    QLabel* lb2SoundReset = nullptr;
    // Named Label1, a caption label that DisableControl and FreezeControls must not touch.
    QLabel* label1 = nullptr;
    QSlider* slFadeRate = nullptr;
    QCheckBox* ckFillScreen = nullptr;
    // A container page that is not managed itself but holds btnPlaySound.
    QWidget* tabSound = nullptr;
    // A child of tabSound rather than of the window, so its isEnabled() also depends on the page.
    QPushButton* btnPlaySound = nullptr;

    Host() {
        auto* bar = new QMenuBar(&window);
        menuFile = bar->addMenu("&File");
        menuFile->setObjectName("menuFile");
        menuExit = menuFile->addAction("Exit");
        menuExit->setObjectName("menuExit");
        separator = menuFile->addSeparator();
        menuPlay = bar->addMenu("&Play");
        menuPlay->setObjectName("menuPlay");
        menuAutoplay = menuPlay->addAction("Auto");
        menuAutoplay->setObjectName("menuAutoplay");
        // A menu whose popup has an unmanaged name and whose menuAction carries the name.
        helpPopup = bar->addMenu("&Help");
        helpPopup->setObjectName("popup_menuHelp");
        helpPopup->menuAction()->setObjectName("menuHelp");

        btnSetZoom = make<QPushButton>("btnSetZoom");
        cmbSlideshow = make<QComboBox>("cmbSlideshow");
        lblProgress = make<QLabel>("lblProgress");
        lb2SoundReset = make<QLabel>("lb2SoundReset");
        label1 = make<QLabel>("Label1");
        slFadeRate = make<QSlider>("slFadeRate");
        ckFillScreen = make<QCheckBox>("ckFillScreen");
        tabSound = make<QWidget>("tabSound");
        btnPlaySound = new QPushButton(tabSound);
        btnPlaySound->setObjectName("btnPlaySound");
    }

    // Each widget is parented to window, so the window deletes it, and is named so that
    // ControlStates can find it.
    template <class W> W* make(const char* name) {
        auto* widget = new W(&window);
        widget->setObjectName(name);
        return widget;
    }

    // Enabled state of every managed control, in a fixed order, for before/after checks.
    QList<bool> states() const {
        // Twelve entries in this order; separator, label1 and tabSound are left out because they
        // are not managed.
        return {menuFile->menuAction()->isEnabled(),
                menuExit->isEnabled(),
                menuPlay->menuAction()->isEnabled(),
                menuAutoplay->isEnabled(),
                helpPopup->menuAction()->isEnabled(),
                btnSetZoom->isEnabled(),
                cmbSlideshow->isEnabled(),
                lblProgress->isEnabled(),
                lb2SoundReset->isEnabled(),
                slFadeRate->isEnabled(),
                ckFillScreen->isEnabled(),
                btnPlaySound->isEnabled()};
    }
};

// The Base colour is what the tests expect to be white on an enabled combo box and the button face
// on a disabled one.
QColor Background(const QWidget* widget) {
    return widget->palette().color(QPalette::Base);
}

} // namespace

class TestControlStates : public QObject {
    Q_OBJECT

private slots:
    void init();
    void enableAndDisableByNameInAnyCase();
    void unknownNamesChangeNothing_data();
    void unknownNamesChangeNothing();
    void freezeDisablesManagedControlsOnly();
    void controlsOfAChildDialogAreLeftAlone();
    void changesDuringFreezeSurviveRestore_data();
    void changesDuringFreezeSurviveRestore();
    void lb2LabelKeepsItsColour();
    void restoreGivesBackOwnStateUnderDisabledContainer();
    void nothingRecordedMeansNothingChanges();

private:
    // host_ is declared before states_, so states_, which holds the window's address, is destroyed
    // first.
    std::unique_ptr<Host> host_;
    std::unique_ptr<ControlStates> states_;
};

// Qt Test calls init before every test function and every data row, so each test starts from a
// fresh window whose controls have just been recorded.
void TestControlStates::init() {
    host_ = std::make_unique<Host>();
    states_ = std::make_unique<ControlStates>(&host_->window);
    states_->RecordControls();
}

void TestControlStates::enableAndDisableByNameInAnyCase() {
    // A disabled control is expected to show the window palette's Button colour.
    const QColor buttonFace = host_->window.palette().color(QPalette::Button);

    states_->DisableControl("cmbslideshow");
    QVERIFY(!host_->cmbSlideshow->isEnabled());
    QCOMPARE(Background(host_->cmbSlideshow), buttonFace);
    states_->EnableControl("CMBSLIDESHOW");
    QVERIFY(host_->cmbSlideshow->isEnabled());
    // Enabling sets white explicitly rather than putting back the colour the combo box had before.
    QCOMPARE(Background(host_->cmbSlideshow), QColor(Qt::white));
    QVERIFY(states_->recordedEnabled("cmbSlideshow"));

    states_->DisableControl("lblprogress");
    QVERIFY(!host_->lblProgress->isEnabled());
    // A label shows its state in the Window role rather than Base.
    QCOMPARE(host_->lblProgress->palette().color(QPalette::Window), buttonFace);
    states_->EnableControl("LBLPROGRESS");
    QVERIFY(host_->lblProgress->isEnabled());
    QCOMPARE(host_->lblProgress->palette().color(QPalette::Window), QColor(Qt::white));

    // Menu entries are actions; a top-level menu is switched through its menuAction().
    states_->DisableControl("menuExit");
    QVERIFY(!host_->menuExit->isEnabled());
    states_->DisableControl("MENUPLAY");
    QVERIFY(!host_->menuPlay->menuAction()->isEnabled());
    // Disabling a menu's menuAction leaves the entries' own flags alone, and the other menu is
    // untouched.
    QVERIFY(host_->menuAutoplay->isEnabled());
    QVERIFY(host_->menuFile->menuAction()->isEnabled());
    states_->EnableControl("menuplay");
    QVERIFY(host_->menuPlay->menuAction()->isEnabled());
    states_->DisableControl("menuHelp");
    QVERIFY(!host_->helpPopup->menuAction()->isEnabled());
}

void TestControlStates::unknownNamesChangeNothing_data() {
    QTest::addColumn<QString>("name");
    // txt2 has a managed prefix but no control of that name; Label1 and tabSound exist but are not
    // managed; the empty name must match nothing.
    QTest::newRow("managed prefix, no such control") << "txt2";
    QTest::newRow("caption label") << "Label1";
    QTest::newRow("container page") << "tabSound";
    QTest::newRow("empty") << "";
}

void TestControlStates::unknownNamesChangeNothing() {
    QFETCH(QString, name);
    const QList<bool> before = host_->states();
    const QPalette caption = host_->label1->palette();
    states_->DisableControl(name);
    QCOMPARE(host_->states(), before);
    QVERIFY(host_->label1->isEnabled());
    QVERIFY(host_->tabSound->isEnabled());
    // The palette is compared as well, so an unknown name must not recolour the caption label
    // either.
    QCOMPARE(host_->label1->palette(), caption);
}

void TestControlStates::freezeDisablesManagedControlsOnly() {
    // Two controls start disabled, so restore must give them back false rather than true.
    host_->btnSetZoom->setEnabled(false);
    host_->menuAutoplay->setEnabled(false);
    QList<bool> before = host_->states();

    states_->FreezeControls();
    for (bool enabled : host_->states())
        QVERIFY(!enabled);
    QVERIFY(host_->separator->isEnabled());
    QVERIFY(host_->label1->isEnabled());
    QVERIFY(host_->tabSound->isEnabled());
    // A frozen combo box takes the same button face that DisableControl gives it.
    QCOMPARE(Background(host_->cmbSlideshow), host_->window.palette().color(QPalette::Button));

    states_->RestoreControls();
    QCOMPARE(host_->states(), before);
    QCOMPARE(Background(host_->cmbSlideshow), QColor(Qt::white));
}

void TestControlStates::controlsOfAChildDialogAreLeftAlone() {
    // A dialog the window keeps, made after the controls were recorded and shown while
    // they are frozen: its own buttons must stay usable.
    auto* dialog = new QDialog(&host_->window);
    auto* ok = new QPushButton(dialog);
    ok->setObjectName("btnOK");
    host_->btnSetZoom->setEnabled(false);
    // Recorded again after the dialog and its button exist, so btnOK is present at recording and
    // must still be left out.
    states_->RecordControls();
    const QList<bool> before = host_->states();

    states_->FreezeControls();
    QVERIFY(ok->isEnabled());
    states_->DisableControl("btnOK");
    QVERIFY(ok->isEnabled());
    states_->RestoreControls();
    QCOMPARE(host_->states(), before);
}

void TestControlStates::changesDuringFreezeSurviveRestore_data() {
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enableDuringFreeze");
    QTest::newRow("disabled, enabled while frozen") << false << true;
    QTest::newRow("enabled, disabled while frozen") << true << false;
}

void TestControlStates::changesDuringFreezeSurviveRestore() {
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enableDuringFreeze);
    // btnSetZoom is made enabled so the test can see that restore turns it back on after the
    // freeze.
    states_->EnableControl("btnSetZoom");
    if (enabledBefore)
        states_->EnableControl("menuPlay");
    else
        states_->DisableControl("menuPlay");

    states_->FreezeControls();
    if (enableDuringFreeze)
        states_->EnableControl("menuPlay");
    else
        states_->DisableControl("menuPlay");
    // An Enable or Disable call made while frozen takes effect at once.
    QCOMPARE(host_->menuPlay->menuAction()->isEnabled(), enableDuringFreeze);
    QVERIFY(!host_->btnSetZoom->isEnabled());

    states_->RestoreControls();
    // Restore keeps the change made while frozen rather than going back to the state held before
    // the freeze.
    QCOMPARE(host_->menuPlay->menuAction()->isEnabled(), enableDuringFreeze);
    QVERIFY(host_->btnSetZoom->isEnabled());
}

void TestControlStates::lb2LabelKeepsItsColour() {
    QPalette palette = host_->lb2SoundReset->palette();
    // Yellow in both roles, so that any recolouring by freeze or DisableControl would be seen.
    palette.setColor(QPalette::Window, QColor(Qt::yellow));
    palette.setColor(QPalette::Base, QColor(Qt::yellow));
    host_->lb2SoundReset->setPalette(palette);

    states_->FreezeControls();
    QVERIFY(!host_->lb2SoundReset->isEnabled());
    QCOMPARE(host_->lb2SoundReset->palette(), palette);
    states_->RestoreControls();
    QVERIFY(host_->lb2SoundReset->isEnabled());
    states_->DisableControl("lb2SoundReset");
    QVERIFY(!host_->lb2SoundReset->isEnabled());
    QCOMPARE(host_->lb2SoundReset->palette(), palette);
}

// During the freeze btnPlaySound reports isEnabled() false because its page is disabled; restore
// must go by the button's own flag, which is still enabled.
void TestControlStates::restoreGivesBackOwnStateUnderDisabledContainer() {
    // The page is disabled while the window is frozen; the button inside it was never
    // disabled itself, so restoring after the page comes back leaves it usable.
    host_->tabSound->setEnabled(false);
    states_->FreezeControls();
    host_->tabSound->setEnabled(true);
    states_->RestoreControls();
    QVERIFY(host_->btnPlaySound->isEnabled());
}

void TestControlStates::nothingRecordedMeansNothingChanges() {
    // A ControlStates whose RecordControls was never called.
    ControlStates fresh(&host_->window);
    fresh.DisableControl("btnSetZoom");
    QVERIFY(host_->btnSetZoom->isEnabled());
    fresh.RestoreControls();
    // Every control Host makes starts enabled, so all twelve entries must still be true.
    QCOMPARE(host_->states(), QList<bool>(host_->states().size(), true));
}

// Builds main(), which creates the application object and runs every private slot; the moc include
// is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestControlStates)
#include "tst_controlstates.moc"
