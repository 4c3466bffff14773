// The main window on the offscreen platform with fake dialogs and an in-memory store.
#include "app/SetupForm.h"
#include "app/SlideshowLibrary.h"
#include "app/VideoExportCommand.h"
#include "document/SlideshowReader.h"
#include "editor/PictureFileWatch.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailLoader.h"
#include "platform/AppContext.h"
#include "platform/SettingsTable.h"
#include "player/AutoShowComposer.h"
#include "player/SlideshowForm.h"
#include "support/Fakes.h"
#include "support/OrientedPictures.h"
#include "support/TestFiles.h"
#include "video/ExportVideoDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each test builds its own Harness, so the settings store, the dialog queue and the screen start
// empty. Tests fill h.settings.values before constructing the window, because the window reads
// them when it loads.
struct Harness : FakeContext {};

// A missing action also gives false, so a !Enabled check passes for a name that matches no action.
bool Enabled(const SetupForm& window, const char* name) {
    const QAction* action = window.findChild<QAction*>(QLatin1String(name));
    return action && action->isEnabled();
}

// The result of findChild is used directly, so the named slider must exist.
int SliderValue(const SetupForm& window, const char* name) {
    return window.findChild<QSlider*>(QLatin1String(name))->value();
}

// The player window, once it has been made.
SlideshowForm* PlayerWindow() {
    // Scans every top-level widget and returns the first SlideshowForm. It gives null until a play
    // command has made the player, which the play tests check before and after FormLoad.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* player = qobject_cast<SlideshowForm*>(widget))
            return player;
    }
    return nullptr;
}

// "Holiday.ssh" in folder: default display time 11 secs, rates 7, 4, 5, and two slides,
// the second with a zoom point and a cut.
bool WriteHoliday(const QTemporaryDir& folder) {
    // The first line is the display-time combo index (10 shows as "11 secs"), the second holds the
    // fade, wipe and zoom rates, and after an empty line each slide takes one '#'-separated line.
    // The /pics paths do not exist, so any play stops at the first slide.
    return WriteBytes(
        folder.filePath("Holiday.ssh"),
        "10\r\n7,4,5\r\n\r\n/pics/a.jpg#5###\r\n/pics/b.jpg##50, 512, 384#Cut##0\r\n");
}

// "Holiday.ssh" in folder over plain BMP pictures of one colour, one slide for each name.
bool WriteBmpHoliday(const QTemporaryDir& folder, const QStringList& names, QColor colour) {
    // Pictures are real 64x48 files at absolute paths inside the folder, so a show can draw them.
    // The function returns false as soon as a picture or the slideshow file cannot be written.
    QByteArray text = "10\r\n7,4,5\r\n\r\n";
    for (const QString& name : names) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colour);
        if (!picture.save(folder.filePath(name), "BMP"))
            return false;
        // The name is followed by five empty fields, so each slide uses the defaults.
        text += folder.filePath(name).toUtf8() + "#####\r\n";
    }
    return WriteBytes(folder.filePath("Holiday.ssh"), text);
}

} // namespace

class TestSetupForm : public QObject {
    Q_OBJECT
private slots:
    void menuEntries_data();
    void menuEntries();
    void firstRunTakesTheDefaults();
    void storedSpeedsBecomeTheSliders();
    void commandLineOpensTheNamedSlideshow();
    void commandLineNamingNoSlideshowSaysSo();
    void startShowsTheWindowBeforeMakingItsControls();
    void playCommandsMakeThePlayerWhenFirstUsed_data();
    void playCommandsMakeThePlayerWhenFirstUsed();
    void showStoppedAtAMissingPictureSaysSoAndSelectsIt();
    void comingBackToTheWindowFindsPicturesRewrittenInPlace();
    void savedSlideshowHasOneTimelineEverywhere_data();
    void savedSlideshowHasOneTimelineEverywhere();
    void showIsLaidOutInDevicePixels();
    void saveAsksForFolderAndNameThenWrites();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
};

// Each row pairs an action's objectName with its visible caption.
void TestSetupForm::menuEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("File") << "menuFile"
                          << "File";
    QTest::newRow("New") << "menuNewSlideshow"
                         << "New slideshow";
    QTest::newRow("Source") << "menuOpenSource"
                            << "Open Source Folder";
    QTest::newRow("Save") << "menuSaveslideshow"
                          << "Save slideshow";
    QTest::newRow("Export") << "menuExportSlideshow"
                            << "Export slideshow";
    QTest::newRow("Exit") << "menuExit"
                          << "Exit";
    QTest::newRow("Edit") << "menuEdit"
                          << "Edit";
    QTest::newRow("Insert") << "menuInsertSlide"
                            << "Insert slide";
    QTest::newRow("Delete") << "menuDeleteSlide"
                            << "Delete slide";
    QTest::newRow("Add all") << "menuAddAll"
                             << "Add all";
    QTest::newRow("Play") << "menuPlay"
                          << "Play";
    QTest::newRow("Auto") << "menuAutoplay"
                          << "Auto";
    QTest::newRow("Manual") << "menuManualPlay"
                            << "Manual";
    QTest::newRow("Record") << "menuRecordSlideshow"
                            << "Record";
    QTest::newRow("Options") << "menuOptions"
                             << "Options";
    QTest::newRow("Help") << "menuHelp"
                          << "Help";
    QTest::newRow("Contents") << "menuHelpContents"
                              << "Contents";
    QTest::newRow("Web") << "menuHelpSupport"
                         << "Support on the web";
    QTest::newRow("Mail") << "menuSupportMail"
                          << "Support e-mail";
    QTest::newRow("About") << "submenuVersion"
                           << "About Orrisdeck";
}

void TestSetupForm::menuEntries() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Harness h;
    SetupForm window(h.context);
    QCOMPARE(window.windowTitle(), QStringLiteral("ORRISDECK"));
    const QList<QAction*> found = window.findChildren<QAction*>(name);
    // Exactly one action must carry the name, so a duplicated objectName fails the row.
    QCOMPARE(found.size(), 1);
    // Mnemonic '&' markers are stripped, so captions compare as the user reads them.
    QCOMPARE(found.first()->text().remove(QLatin1Char('&')), caption);
}

// With an empty store and no command line, every value comes from the defaults, and no dialog may
// appear.
void TestSetupForm::firstRunTakesTheDefaults() {
    Harness h;
    SetupForm window(h.context);
    window.FormLoad(QString());
    QCOMPARE(SliderValue(window, "slPanRate"), 9);
    QCOMPARE(SliderValue(window, "slFadeRate"), 9);
    QCOMPARE(SliderValue(window, "slWipeRate"), 3);
    QCOMPARE(SliderValue(window, "slZoomSpeed"), 3);
    QCOMPARE(window.findChild<QComboBox*>("cmbDisplayTimeDefault")->currentText(),
             QStringLiteral("3 secs"));
    QCOMPARE(window.findChild<QComboBox*>("cmbTransition")->currentText(), QStringLiteral("Fade"));
    QVERIFY(window.findChild<QCheckBox*>("ckFillScreen")->isChecked());
    QVERIFY(!Enabled(window, "menuPlay"));
    QVERIFY(!Enabled(window, "menuEdit"));
    QVERIFY(!Enabled(window, "menuSaveslideshow"));
    // Only Exit is usable before a slideshow exists; Play, Edit and Save stay disabled.
    QVERIFY(Enabled(window, "menuExit"));
    QCOMPARE(h.context.slideshowFolder, QString());
    QCOMPARE(h.context.keys.exit.code, 27);
    QVERIFY(h.dialogs.shown.isEmpty());
}

void TestSetupForm::storedSpeedsBecomeTheSliders() {
    Harness h;
    // "12" and "5" are taken as they are, while "0" and the non-numeric "abc" fall back to the
    // default 3. The keys string is a run of name#code pairs: the first pair (F5, 116) goes to
    // leftButton and the fourth (X, 88) to goBack.
    h.settings.values = {{"panrate", "12"},
                         {"faderate", "5"},
                         {"wiperate", "0"},
                         {"zoomspeed", "abc"},
                         {"keys", "F5#116#PAGE DOWN#34#ESC#27#X#88#"}};
    SetupForm window(h.context);
    window.FormLoad(QString());
    QCOMPARE(SliderValue(window, "slPanRate"), 12);
    // The pan rate reaches the shared context as well as the slider.
    QCOMPARE(h.context.panRate, 12);
    QCOMPARE(SliderValue(window, "slFadeRate"), 5);
    QCOMPARE(SliderValue(window, "slWipeRate"), 3);
    QCOMPARE(SliderValue(window, "slZoomSpeed"), 3);
    QCOMPARE(h.context.keys.leftButton.code, 116);
    QCOMPARE(h.context.keys.goBack.name, QStringLiteral("X"));
}

void TestSetupForm::commandLineOpensTheNamedSlideshow() {
    QTemporaryDir folder;
    QVERIFY(WriteHoliday(folder));
    Harness h;
    // "ssaddr" gives the folder where slideshows are looked up by name.
    h.settings.values.insert("ssaddr", folder.path());
    SetupForm window(h.context);
    // The text "Holiday,a" names the slideshow and asks for an auto play. The play starts and ends
    // at once with the message below, and the file's values stay loaded in the controls.
    window.FormLoad(QStringLiteral("Holiday,a"));
    // The show stops at once: the slideshow's pictures are not there.
    QCOMPARE(h.dialogs.messages(), QStringList{"Picture file '/pics/a.jpg' not found"});
    QCOMPARE(window.slideshow().slides.at(1).Transition, QStringLiteral("Cut"));
    // Both slides count as played, although the first picture is missing.
    QCOMPARE(window.slideshow().playedSlideCount(), 2);
    QCOMPARE(window.findChild<QComboBox*>("cmbDisplayTimeDefault")->currentText(),
             QStringLiteral("11 secs"));
    QCOMPARE(SliderValue(window, "slFadeRate"), 7);
    QCOMPARE(SliderValue(window, "slWipeRate"), 4);
    QCOMPARE(SliderValue(window, "slZoomSpeed"), 5);
    QVERIFY(Enabled(window, "menuPlay"));
    QVERIFY(Enabled(window, "menuSaveslideshow"));
    // The label shows the first slot selected, where the show stopped.
    QCOMPARE(window.findChild<QLabel*>("lblGrid2")->text(), QStringLiteral("1 of 8"));
    // The list names the slideshow opened: a save keeps its name, and so does a video.
    QCOMPARE(window.findChild<QComboBox*>("cmbSlideshow")->currentText(),
             QStringLiteral("Holiday"));
    QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("Holiday"));
}

void TestSetupForm::commandLineNamingNoSlideshowSaysSo() {
    QTemporaryDir folder;
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    SetupForm window(h.context);
    // A name with no matching .ssh file in the folder only gives a message; nothing is loaded, so
    // Play stays disabled.
    window.FormLoad(QStringLiteral("Nowhere"));
    QCOMPARE(h.dialogs.messages(), QStringList{QStringLiteral("Cannot find slideshow:- Nowhere")});
    QVERIFY(!Enabled(window, "menuPlay"));
}

// Records what the window held when it was first shown.
class FirstShowWatch : public QObject {
public:
    // Set on the first Show event only, so later shows do not overwrite the record.
    bool shown = false;
    bool hadControls = false;

protected:
    // Returns false so the Show event still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown) {
            shown = true;
            // The presence of the tab widget stands in for the window's controls having been made.
            hadControls = watched->findChild<QTabWidget*>() != nullptr;
        }
        return false;
    }
};

void TestSetupForm::startShowsTheWindowBeforeMakingItsControls() {
    QTemporaryDir folder;
    QVERIFY(WriteHoliday(folder));
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    // With MadeAfterShow the constructor makes no tab widget; the next line checks that.
    SetupForm window(h.context, SetupForm::Controls::MadeAfterShow);
    QVERIFY(window.findChild<QTabWidget*>() == nullptr);
    FirstShowWatch watch;
    window.installEventFilter(&watch);
    // The show happens first and the slideshow loads after it, so the filter sees a window without
    // controls.
    window.ShowAndLoad(QRect(0, 0, 1024, 768), QStringLiteral("Holiday"));
    QVERIFY(watch.shown);
    QVERIFY(!watch.hadControls);

    // Made after the show, the controls are shown and placed before anything else runs,
    // and the start-up has loaded the named slideshow into them.
    auto* tabs = window.findChild<QTabWidget*>();
    QVERIFY(tabs != nullptr);
    QVERIFY(tabs->isVisible());
    QVERIFY(window.menuBar()->isVisible());
    QVERIFY(window.menuBar()->height() > 0);
    // The central widget starts below the menu bar and fills the window's width, so the late
    // controls were placed, not just made.
    QVERIFY(window.centralWidget()->geometry().top() >= window.menuBar()->geometry().bottom());
    QCOMPARE(window.centralWidget()->width(), window.width());
    QCOMPARE(h.dialogs.messages(), QStringList{"Picture file '/pics/a.jpg' not found"});
    QCOMPARE(window.slideshow().playedSlideCount(), 2);
    QVERIFY(Enabled(window, "menuPlay"));
    QCOMPARE(SliderValue(window, "slFadeRate"), 7);
}

void TestSetupForm::playCommandsMakeThePlayerWhenFirstUsed_data() {
    // Each row gives a command line, whether the Set Zoom button must be clicked, and the mode the
    // player must run in.
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("setZoom");
    QTest::addColumn<PlayMode>("mode");
    QTest::newRow("command line auto") << "Holiday,a" << false << PlayMode::Auto;
    QTest::newRow("command line manual") << "Holiday,m" << false << PlayMode::Manual;
    // A mode other than "a" or "m" opens the slideshow without playing it.
    QTest::newRow("Set Zoom") << "Holiday,x" << true << PlayMode::Record;
}

void TestSetupForm::playCommandsMakeThePlayerWhenFirstUsed() {
    QFETCH(QString, commandLine);
    QFETCH(bool, setZoom);
    QFETCH(PlayMode, mode);
    QTemporaryDir folder;
    // Real BMP pictures let the show run without stopping at a missing file, so the player stays
    // up.
    QVERIFY(WriteBmpHoliday(folder, {"a.bmp", "b.bmp"}, Qt::darkGreen));
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    SetupForm window(h.context);
    // The window is shown first so the test can see it hide while the player runs and come back
    // when the player closes.
    window.show();
    QVERIFY(PlayerWindow() == nullptr);

    window.FormLoad(commandLine);
    if (setZoom) {
        // A "x" mode has loaded the slideshow but made no player yet; the click makes one in
        // Record mode.
        QVERIFY(PlayerWindow() == nullptr);
        window.findChild<QPushButton*>("btnSetZoom")->click();
    }

    SlideshowForm* player = PlayerWindow();
    QVERIFY(player != nullptr);
    QVERIFY(player->isVisible());
    QVERIFY(player->controller().running());
    QCOMPARE(player->controller().playMode(), mode);
    QVERIFY(!window.isVisible());
    player->close();
    QVERIFY(window.isVisible());
    // On failure, the message lists the texts of any dialogs shown.
    QVERIFY2(h.dialogs.shown.isEmpty(), qPrintable(h.dialogs.messages().join(" | ")));
}

// A picture deleted after it was put in the slideshow ends the show at its slot; back in the
// editor the user is told which file is missing and its slot is selected.
void TestSetupForm::showStoppedAtAMissingPictureSaysSoAndSelectsIt() {
    QTemporaryDir folder;
    // Three red slides, then a manual play from the command line.
    QVERIFY(WriteBmpHoliday(folder, {"a.bmp", "b.bmp", "c.bmp"}, Qt::red));
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    SetupForm window(h.context);
    window.show();
    window.FormLoad(QStringLiteral("Holiday,m"));
    SlideshowForm* player = PlayerWindow();
    QVERIFY(player != nullptr);
    // Waits up to ten seconds for the player's centre pixel to turn red, which shows the first
    // slide has been drawn before the next file is removed.
    QTRY_COMPARE_WITH_TIMEOUT(
        player->controller().frame().pixel(player->width() / 2, player->height() / 2),
        qRgb(255, 0, 0), 10000);
    QVERIFY(QFile::remove(folder.filePath("b.bmp")));

    // Releasing Page Up moves the manual show on to b.bmp, which no longer exists.
    QTest::keyRelease(player, Qt::Key_PageUp);

    QVERIFY(!player->controller().running());
    QVERIFY(window.isVisible());
    QCOMPARE(h.dialogs.messages(),
             QStringList{"Picture file '" + folder.filePath("b.bmp") + "' not found"});
    // The second slot, the one that held b.bmp, is now selected.
    QCOMPARE(window.findChild<QLabel*>("lblGrid2")->text(), QStringLiteral("2 of 8"));
}

// A picture edited in another program and written into the same file changes no folder; the
// window looks at its pictures again when the user comes back to it.
void TestSetupForm::comingBackToTheWindowFindsPicturesRewrittenInPlace() {
    QTemporaryDir folder;
    QVERIFY(WriteBmpHoliday(folder, {"a.bmp", "b.bmp"}, Qt::blue));
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    SetupForm window(h.context);
    window.show();
    // Made before FormLoad, so the spy counts every thumbnail made for this slideshow.
    QSignalSpy thumbnails(&window.strips().loader(), &ThumbnailLoader::ready);
    window.FormLoad(QStringLiteral("Holiday")); // opens it and plays it slide by slide
    // The strips' cells wait for the show's end.
    SlideshowForm* player = PlayerWindow();
    QVERIFY(player != nullptr);
    // While the player is up the loader is held, and no thumbnails come until it closes.
    QVERIFY(window.strips().loader().held());
    player->close();
    // Both slides' thumbnails arrive after the close, within ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(thumbnails.size(), 2, 10000);
    QWidget elsewhere;
    elsewhere.show();
    // Another window takes activation, so activating the editor again later counts as coming back.
    QApplication::setActiveWindow(&elsewhere);
    QVERIFY(!window.isActiveWindow());
    // Made after the thumbnails and the switch away, so it counts only what follows the rewrite.
    QSignalSpy changed(&window.strips().fileWatch(), &PictureFileWatch::pictureChanged);

    // A different size and colour written to the same path change only the file's contents, not
    // the folder.
    QImage edited(80, 60, QImage::Format_RGB32);
    edited.fill(Qt::yellow);
    QVERIFY(edited.save(folder.filePath("b.bmp"), "BMP"));
    QApplication::setActiveWindow(&window);
    QVERIFY(window.isActiveWindow());

    // Exactly one change is reported, and it names the rewritten file.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), folder.filePath("b.bmp"));
}

void TestSetupForm::savedSlideshowHasOneTimelineEverywhere_data() {
    // Each row gives the display-time combo index to select and the value of the "upright"
    // setting.
    QTest::addColumn<int>("displayTime");
    QTest::addColumn<bool>("upright");
    QTest::newRow("1 second") << 0 << true;
    QTest::newRow("3 seconds") << 2 << true;
    QTest::newRow("55 seconds, shown as stored") << 19 << false;
}

// A slideshow saved from the editor and left unchanged plays the same in the editor's show
// and its video export (both take the editor's settings) as in the command line's export
// (the file and the stored settings): the same length and the same frames.
void TestSetupForm::savedSlideshowHasOneTimelineEverywhere() {
    QFETCH(int, displayTime);
    QFETCH(bool, upright);
    QTemporaryDir folder;
    QVERIFY(WriteBmpHoliday(folder, {"a.bmp", "b.bmp", "c.bmp"}, Qt::darkCyan));
    // A photo stored on its side, which the upright setting turns.
    QVERIFY(OrientedPictures::WriteJpeg(folder.filePath("d.jpg"),
                                        OrientedPictures::Quarters(QSize(64, 48)), 6));
    // Appends d.jpg as a fourth slide line to the file WriteBmpHoliday wrote.
    QVERIFY(WriteBytes(folder.filePath("Holiday.ssh"), ReadBytes(folder.filePath("Holiday.ssh")) +
                                                           folder.filePath("d.jpg").toUtf8() +
                                                           "#####\r\n"));
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    h.settings.values.insert("upright", upright ? "1" : "0");
    SetupForm window(h.context);
    window.FormLoad(QStringLiteral("Holiday"));
    // The display time is changed after the load, so the save writes a value that differs from the
    // original file.
    window.findChild<QComboBox*>("cmbDisplayTimeDefault")->setCurrentIndex(displayTime);
    // Marking the slideshow changed and enabling Save repeats what adding a picture does, since
    // the menu entry is otherwise disabled.
    window.slideshow().SlideshowChanged = true;
    window.controls().EnableControl(QStringLiteral("menuSaveslideshow"));
    // The save takes the scripted name "Holiday" and a Yes answer, so it writes over the file that
    // was loaded.
    h.dialogs.inputs << QStringLiteral("Holiday");
    h.dialogs.answers << Dialogs::Answer::Yes;
    window.findChild<QAction*>("menuSaveslideshow")->trigger();
    QVERIFY(!window.slideshow().SlideshowChanged);

    // The editor's settings are compared with settings rebuilt from the re-read file and the
    // stored settings table, the route the command line's export takes.
    ShowSettings editor = window.showSettings();
    Slideshow saved;
    QCOMPARE(SetupSlideshow(saved, folder.path(), "Holiday", h.dialogs).result,
             ReadOutcome::Result::Read);
    ShowSettings commandLine = CommandLineShowSettings(saved, SettingsTable::Read(h.settings));
    // Both sides get the same small screen, so frames compare pixel for pixel and stay cheap to
    // compose.
    editor.screen = commandLine.screen = QSize(160, 120);
    AutoShowComposer live(window.slideshow(), editor);
    AutoShowComposer exported(saved, commandLine);
    QCOMPARE(exported.duration(), live.duration());
    QImage liveFrame(editor.screen, QImage::Format_RGB32);
    QImage exportedFrame(editor.screen, QImage::Format_RGB32);
    // Samples every quarter second up to one second past the end, so the final frames are compared
    // too.
    for (double t = 0.0; t < live.duration() + 1.0; t += 0.25) {
        live.composeFrame(t, liveFrame);
        exported.composeFrame(t, exportedFrame);
        QVERIFY2(liveFrame == exportedFrame, qPrintable(QString::number(t)));
    }

    // The menu's video export says when it shows values the file does not hold; a new
    // default display time is one that leaves the slideshow unmarked.
    const auto exportSaysUnsaved = [&window] {
        window.findChild<QAction*>("menuExportVideo")->trigger();
        std::unique_ptr<ExportVideoDialog> dialog(window.findChild<ExportVideoDialog*>());
        return dialog && !dialog->findChild<QLabel*>("lblVideoUnsaved")->isHidden();
    };
    QVERIFY(!exportSaysUnsaved());
    // Choosing another display time after the save leaves SlideshowChanged false, yet the export
    // must now report values the file does not hold.
    window.findChild<QComboBox*>("cmbDisplayTimeDefault")->setCurrentIndex(displayTime + 1);
    QVERIFY(!window.slideshow().SlideshowChanged);
    QVERIFY(exportSaysUnsaved());
}

// On a high-density screen the show's frames hold device pixels; what the editor lays out
// (the Sound File tab's timeline, Fit to sound) uses the same size as the player.
void TestSetupForm::showIsLaidOutInDevicePixels() {
    Harness h;
    // A 1280x800 screen at ratio 2 gives 2560x1600 device pixels, the size the show must use.
    h.screen.screenSize = QSize(1280, 800);
    h.screen.ratio = 2.0;
    SetupForm window(h.context);
    window.FormLoad(QString());
    QCOMPARE(window.showSettings().screen, QSize(2560, 1600));
}

void TestSetupForm::saveAsksForFolderAndNameThenWrites() {
    QTemporaryDir folder;
    Harness h;
    // No "ssaddr" is stored, so the save first asks for a folder, which is scripted, and then for
    // a name.
    SetupForm window(h.context);
    window.FormLoad(QString());
    window.slideshow().slides[0].Name = QStringLiteral("/pics/a.jpg");
    window.slideshow().SlideshowChanged = true;
    // Adding a picture enables saving.
    window.controls().EnableControl(QStringLiteral("menuSaveslideshow"));
    // Only the fade rate moves from its default; the expected file shows "12,3,3" with wipe and
    // zoom at 3.
    window.findChild<QSlider*>("slFadeRate")->setValue(12);
    h.dialogs.folders << folder.path();
    h.dialogs.inputs << QStringLiteral("Garden");

    window.findChild<QAction*>("menuSaveslideshow")->trigger();

    // The chosen folder becomes the context's slideshow folder for later saves and loads.
    QCOMPARE(h.context.slideshowFolder, folder.path());
    QCOMPARE(h.dialogs.messages(), QStringList{QStringLiteral("Slideshow saved")});
    // The first line "2" is the default display-time index ("3 secs"); the pan rate does not
    // appear in the file.
    QCOMPARE(ReadBytes(folder.filePath("Garden.ssh")),
             QByteArray("2\r\n12,3,3\r\n\r\n/pics/a.jpg#####\r\n"));
    QCOMPARE(window.findChild<QComboBox*>("cmbSlideshow")->currentText(), QStringLiteral("Garden"));
    QVERIFY(!window.slideshow().SlideshowChanged);
    // The controls are back as they were before the save.
    QVERIFY(Enabled(window, "menuExit"));
    // Play stays disabled after the save, as it was before, although the slideshow now has a
    // picture.
    QVERIFY(!Enabled(window, "menuPlay"));
}

void TestSetupForm::closingWithChangesAsks_data() {
    // Each row gives the scripted answer to the question, the name typed if Save asks for one,
    // whether the window closes, and whether Garden.ssh is written.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name"); // the name typed when Save asks for one
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("Save writes, then closes")
        << int(Dialogs::Answer::Yes) << "Garden" << true << true;
    QTest::newRow("Save with no name given stays open")
        << int(Dialogs::Answer::Yes) << "" << false << false;
    QTest::newRow("Don't Save closes") << int(Dialogs::Answer::No) << "" << true << false;
    QTest::newRow("Cancel stays open") << int(Dialogs::Answer::Cancel) << "" << false << false;
}

// The question on closing with unsaved changes: Save, Don't Save or Cancel. Leaving stores
// the settings; staying changes nothing, and the changes are still offered next time.
void TestSetupForm::closingWithChangesAsks() {
    QFETCH(int, answer);
    QFETCH(QString, name);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QTemporaryDir folder;
    Harness h;
    h.settings.values.insert("ssaddr", folder.path());
    SetupForm window(h.context);
    window.FormLoad(QString());
    window.show();
    window.slideshow().slides[0].Name = QStringLiteral("/pics/a.jpg");
    window.slideshow().SlideshowChanged = true;
    // A changed wipe rate shows whether the settings were stored: only a close writes "wiperate".
    window.findChild<QSlider*>("slWipeRate")->setValue(7);
    h.dialogs.answers << Dialogs::Answer(answer);
    h.dialogs.inputs << name;

    // close() returns whether the window accepted the close, which depends on the answer and on
    // the name given.
    QCOMPARE(window.close(), closes);

    QCOMPARE(h.dialogs.shown.at(0).text, QStringLiteral("Save slideshow?"));
    QCOMPARE(h.dialogs.shown.at(0).title, QStringLiteral("SLIDESHOW CHANGED"));
    QCOMPARE(h.dialogs.shown.at(0).buttons, Dialogs::Buttons::SaveDontSaveCancel);
    QCOMPARE(QFile::exists(folder.filePath("Garden.ssh")), written);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(window.slideshow().SlideshowChanged, !written);
    // When the window stays open the key is never written, so value() gives an empty string.
    QCOMPARE(h.settings.values.value("wiperate"), closes ? QStringLiteral("7") : QString());
    if (closes)
        return;
    // Staying keeps the slide as it was, so the next close offers the same changes again.
    QCOMPARE(window.slideshow().slides.at(0).Name, QStringLiteral("/pics/a.jpg"));
    h.dialogs.shown.clear();
    QVERIFY(window.close()); // asked again; no scripted answer: Don't Save
    QCOMPARE(h.dialogs.messages(), QStringList{"Save slideshow?"});
}

QTEST_MAIN(TestSetupForm)
#include "tst_setupform.moc"
