// The slideshow list of the main window: listing, opening with the save prompt, New
// slideshow, and the list after the options dialog.
#include "app/SetupForm.h"
#include "app/SlideshowLibrary.h"
#include "app/SlideshowSession.h"
#include "editor/StripPanel.h"
#include "options/OptionsForm.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Title carried by every save question these tests check.
const QString Changed = QStringLiteral("SLIDESHOW CHANGED");

// Points the "ssaddr" setting at a fresh temporary folder, so each test lists only the slideshows
// it writes. The folder member is built before the constructor body runs, so folder.path() is
// already valid there.
struct Harness : FakeContext {
    Harness() { settings.values.insert("ssaddr", folder.path()); }
    QTemporaryDir folder;

    // Absolute path inside the test folder; the name may include a subfolder, as in
    // "Trip/Trip.ssh".
    QString path(const QString& name) const { return folder.filePath(name); }
    // A slideshow file whose first slide is picture.
    void write(const QString& relative, const QString& picture) {
        // Creates the parent folder first, so names with a subfolder, as exported slideshows use,
        // can be written.
        QDir().mkpath(QFileInfo(path(relative)).path());
        // On failure QVERIFY returns only from this helper; the calling test goes on, but the
        // failure is still recorded.
        QVERIFY(WriteBytes(path(relative),
                           "2\r\n9,3,3\r\n\r\n" + picture.toUtf8() + "#4#50,0,0#Fade##\r\n"));
    }
};

// Found by object name; every caller dereferences the result without checking for null.
QComboBox* List(const SetupForm& window) {
    return window.findChild<QComboBox*>("cmbSlideshow");
}

// Item texts in list order, so comparisons also check the sort order.
QStringList Entries(const QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// A missing action counts as disabled, so a renamed action fails positive checks instead of
// crashing.
bool Enabled(const SetupForm& window, const char* name) {
    const QAction* action = window.findChild<QAction*>(QLatin1String(name));
    return action && action->isEnabled();
}

// Picks entry in the list as the user does, through the list's popup.
void Pick(SetupForm& window, const QString& entry) {
    QComboBox* list = List(window);
    const int index = list->findText(entry);
    // findText gives -1 when the entry is not listed; the helper then returns before changing
    // anything.
    QVERIFY(index >= 0);
    list->setCurrentIndex(index);
    // setCurrentIndex does not send textActivated, which only user interaction sends, so it is
    // emitted by hand to reach the open-on-pick path.
    emit list->textActivated(entry);
}

} // namespace

// Each slot builds its own Harness and SetupForm, so no state carries from one test to the next.
class SlideshowLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void startUpListsTheSlideshowsFolder();
    void emptyOrMissingFolderDisablesTheList_data();
    void emptyOrMissingFolderDisablesTheList();
    void pickingAnEntryOpensIt();
    void changesAreOfferedForSavingBeforeOpening_data();
    void changesAreOfferedForSavingBeforeOpening();
    void typedNameIsTheNameSavedUnder();
    void newSlideshowAfterChangedExportAsksAndExports();
    void newSlideshowEmptiesTheSlideshow();
    void newSlideshowOffersASlotPerSourcePicture();
    void saveAddsItsEntryInOrder();
    void exportKeepsTheOpenSlideshowInTheList();
    void optionsRefillTheListButKeepUnsavedChanges();
    void typedNameSurvivesTheFolderQuestion();
};

void SlideshowLibraryTest::startUpListsTheSlideshowsFolder() {
    Harness h;
    h.write("Holiday.ssh", "/pics/a.jpg");
    h.write("Garden.SSH", "/pics/b.jpg");
    h.write("Trip/Trip.ssh", "a.jpg");
    h.write("Misc/other.ssh", "c.jpg");
    SetupForm window(h.context);
    window.FormLoad(QString());
    // Both ".ssh" and ".SSH" are listed without extension. Trip/Trip.ssh appears as "Trip (exp)",
    // while Misc/other.ssh is left out because its name differs from its folder's.
    QCOMPARE(Entries(List(window)), (QStringList{"Garden", "Holiday", "Trip (exp)"}));
    // Nothing is open yet, so the box shows its placeholder instead of the first entry.
    QCOMPARE(List(window)->currentText(), QStringLiteral("Select slideshow"));
    QVERIFY(List(window)->isEnabled());
    QVERIFY(h.dialogs.shown.isEmpty());
}

void SlideshowLibraryTest::emptyOrMissingFolderDisablesTheList_data() {
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty") << false;
    QTest::newRow("missing") << true;
}

void SlideshowLibraryTest::emptyOrMissingFolderDisablesTheList() {
    QFETCH(bool, missing);
    Harness h;
    // The "missing" row points the setting at a path that is never created; the "empty" row keeps
    // the harness's empty folder.
    if (missing)
        h.settings.values.insert("ssaddr", h.path("gone"));
    SetupForm window(h.context);
    window.FormLoad(QString());
    // Both rows give an empty, disabled list with no placeholder text and no dialog.
    QCOMPARE(List(window)->count(), 0);
    QCOMPARE(List(window)->currentText(), QString());
    QVERIFY(!List(window)->isEnabled());
    QVERIFY(h.dialogs.shown.isEmpty());
}

void SlideshowLibraryTest::pickingAnEntryOpensIt() {
    Harness h;
    h.write("Holiday.ssh", "/pics/a.jpg");
    h.write("Trip/Trip.ssh", "a.jpg");
    SetupForm window(h.context);
    window.FormLoad(QString());

    Pick(window, "Trip (exp)");
    // A relative picture name in an export resolves against the export's own folder: "a.jpg"
    // becomes Trip/a.jpg.
    QCOMPARE(window.slideshow().slides.at(0).Name, h.path("Trip/a.jpg"));
    QVERIFY(window.slideshow().ExportedSlideshow);
    QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("Trip (exp)"));
    // An exported slideshow can be played but neither saved nor given new slides; picking Holiday
    // below enables saving again.
    QVERIFY(Enabled(window, "menuPlay"));
    QVERIFY(!Enabled(window, "menuSaveslideshow"));
    QVERIFY(!Enabled(window, "menuInsertSlide"));

    Pick(window, "Holiday");
    // Absolute picture names are kept exactly as written.
    QCOMPARE(window.slideshow().slides.at(0).Name, QStringLiteral("/pics/a.jpg"));
    QVERIFY(!window.slideshow().ExportedSlideshow);
    QVERIFY(Enabled(window, "menuSaveslideshow"));
    QCOMPARE(List(window)->currentText(), QStringLiteral("Holiday"));
    QVERIFY(h.dialogs.shown.isEmpty());
}

void SlideshowLibraryTest::changesAreOfferedForSavingBeforeOpening_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    // Each row gives the answer to the save question and whether Garden then opens; only Cancel
    // keeps Holiday open.
    QTest::newRow("Save saves under its own name") << int(Dialogs::Answer::Yes) << true;
    QTest::newRow("Don't Save opens without saving") << int(Dialogs::Answer::No) << true;
    QTest::newRow("Cancel keeps the open slideshow") << int(Dialogs::Answer::Cancel) << false;
}

void SlideshowLibraryTest::changesAreOfferedForSavingBeforeOpening() {
    QFETCH(int, answer);
    QFETCH(bool, opens);
    const bool save = Dialogs::Answer(answer) == Dialogs::Answer::Yes;
    Harness h;
    h.write("Holiday.ssh", "/pics/a.jpg");
    h.write("Garden.ssh", "/pics/g.jpg");
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Holiday");
    // The file holds "Fade", so "#Cut#" can appear in it only if this change gets saved. The
    // changed flag is set by hand because the question depends on it.
    window.slideshow().slides[0].Transition = QStringLiteral("Cut");
    window.slideshow().SlideshowChanged = true;
    // Queued answer, used by the question that picking Garden raises.
    h.dialogs.answers << Dialogs::Answer(answer);

    Pick(window, "Garden");

    QCOMPARE(h.dialogs.shown.first().text, QStringLiteral("Save slideshow?"));
    QCOMPARE(h.dialogs.shown.first().title, Changed);
    QCOMPARE(h.dialogs.shown.first().buttons, Dialogs::Buttons::SaveDontSaveCancel);
    QCOMPARE(ReadBytes(h.path("Holiday.ssh")).contains("#Cut#"), save);
    // The question itself is one message, and only Yes adds a second.
    QCOMPARE(h.dialogs.messages().size(), save ? 2 : 1); // "Slideshow saved"
    QCOMPARE(window.slideshow().slides.at(0).Name,
             opens ? QStringLiteral("/pics/g.jpg") : QStringLiteral("/pics/a.jpg"));
    QCOMPARE(List(window)->currentText(),
             opens ? QStringLiteral("Garden") : QStringLiteral("Holiday"));
    // Opening another slideshow clears the changed flag; Cancel leaves it set.
    QCOMPARE(window.slideshow().SlideshowChanged, !opens);
    if (!opens) {
        QCOMPARE(window.slideshow().slides.at(0).Transition, QStringLiteral("Cut"));
        QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("Holiday"));
        // New slideshow asks the same; Cancel keeps the slideshow there too.
        h.dialogs.shown.clear();
        h.dialogs.answers << Dialogs::Answer::Cancel;
        window.findChild<QAction*>("menuNewSlideshow")->trigger();
        QCOMPARE(h.dialogs.messages(), QStringList{"Save slideshow?"});
        QCOMPARE(window.slideshow().slides.at(0).Name, QStringLiteral("/pics/a.jpg"));
        QCOMPARE(List(window)->currentText(), QStringLiteral("Holiday"));
        return;
    }

    // Nothing is asked again, not even at shutdown.
    h.dialogs.shown.clear();
    // Holiday is opened once more with the flag already clear, then the window closes; neither
    // step may ask anything.
    Pick(window, "Holiday");
    window.close();
    QVERIFY(h.dialogs.shown.isEmpty());
}

void SlideshowLibraryTest::typedNameIsTheNameSavedUnder() {
    Harness h;
    h.write("Holiday.ssh", "/pics/a.jpg");
    h.write("Garden.ssh", "/pics/g.jpg");
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Holiday");
    // The typed text is appended to "Holiday" in the editable box, and the open slideshow takes
    // the new name at once.
    QTest::keyClicks(List(window)->lineEdit(), QStringLiteral(" copy"));
    QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("Holiday copy"));
    window.slideshow().SlideshowChanged = true;
    h.dialogs.answers << Dialogs::Answer::Yes;

    // Answering Yes while moving to Garden saves under the typed name, not into Holiday.ssh.
    Pick(window, "Garden");

    QVERIFY(ReadBytes(h.path("Holiday copy.ssh")).contains("/pics/a.jpg"));
    // The new file takes its sorted place, and Holiday stays listed.
    QCOMPARE(Entries(List(window)), (QStringList{"Garden", "Holiday", "Holiday copy"}));
    QCOMPARE(List(window)->currentText(), QStringLiteral("Garden"));
}

void SlideshowLibraryTest::newSlideshowAfterChangedExportAsksAndExports() {
    Harness h;
    h.write("Trip/Trip.ssh", "a.jpg");
    // A real picture beside the export; it is checked afterwards to be byte for byte unchanged.
    QVERIFY(WriteBytes(h.path("Trip/a.jpg"), "picture"));
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Trip (exp)");
    window.slideshow().slides[0].Time = QStringLiteral("9");
    window.slideshow().SlideshowChanged = true;
    h.dialogs.answers << Dialogs::Answer::Yes;

    window.findChild<QAction*>("menuNewSlideshow")->trigger();

    // An exported slideshow gets its own wording for the save question.
    QCOMPARE(h.dialogs.shown.first().text, QStringLiteral("Save changes to exported slideshow?"));
    QCOMPARE(h.dialogs.shown.first().title, Changed);
    QCOMPARE(h.dialogs.messages().last(), QStringLiteral("Slideshow exported"));
    // Yes rewrites Trip/Trip.ssh in place with the new time 9. No Trip.ssh appears at the top of
    // the folder.
    QVERIFY(ReadBytes(h.path("Trip/Trip.ssh")).contains("a.jpg#9#"));
    QCOMPARE(ReadBytes(h.path("Trip/a.jpg")), QByteArray("picture"));
    QVERIFY(!QFile::exists(h.path("Trip.ssh")));
    QCOMPARE(List(window)->currentText(), QStringLiteral("New slideshow"));
}

void SlideshowLibraryTest::newSlideshowEmptiesTheSlideshow() {
    Harness h;
    // The fade rate the new slideshow must take from the settings.
    h.settings.values.insert("faderate", "6");
    h.write("Trip/Trip.ssh", "a.jpg");
    // The file that h.write created is overwritten with one that has a sound line and two slides.
    QVERIFY(WriteBytes(h.path("Trip/Trip.ssh"),
                       "10\r\n2,4,5\r\nsong.wav\r\na.jpg#4###\r\nb.jpg#####\r\n"));
    QVERIFY(WriteBytes(h.path("Trip/song.wav"), "sound"));
    h.sound.length = 10.0; // a sound without a length cannot be played and is dropped
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Trip (exp)");
    // Opening the export hands its sound, resolved against the Trip folder, to h.sound.
    QCOMPARE(h.sound.file, h.path("Trip/song.wav"));

    window.findChild<QAction*>("menuNewSlideshow")->trigger();

    const Slideshow& show = window.slideshow();
    QVERIFY(h.dialogs.shown.isEmpty());
    // With no source list, a new slideshow has StripColumns empty slots; -1 means no slot is
    // filled.
    QCOMPARE(show.slides.size(), StripColumns);
    QCOMPARE(show.lastFilledSlot(), -1);
    QVERIFY(!show.ExportedSlideshow);
    QCOMPARE(show.SoundFile, QString());
    // The sound is dropped both from the slideshow and from h.sound.
    QCOMPARE(h.sound.file, QString());
    // The speeds come from the settings, the default display time is 3 seconds.
    QCOMPARE(show.fadeRate, 6);
    QCOMPARE(show.wipeRate, 3);
    QCOMPARE(show.defaultDisplayTimeIndex, DefaultDisplayTimeIndex);
    QCOMPARE(window.findChild<QSlider*>("slFadeRate")->value(), 6);
    QVERIFY(!Enabled(window, "menuPlay"));
    QVERIFY(!Enabled(window, "menuEdit"));
    // The list stays usable, and both the box and the library use the name "New slideshow".
    QVERIFY(List(window)->isEnabled());
    QCOMPARE(List(window)->currentText(), QStringLiteral("New slideshow"));
    QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("New slideshow"));
}

void SlideshowLibraryTest::newSlideshowOffersASlotPerSourcePicture() {
    Harness h;
    h.write("Holiday.ssh", "/pics/a.jpg");
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Holiday");
    // With a source list set, New slideshow makes one slot per source picture, here 3, instead of
    // StripColumns.
    window.findChild<StripPanel*>()->setSourceList({"/src/1.jpg", "/src/2.jpg", "/src/3.jpg"});

    window.findChild<QAction*>("menuNewSlideshow")->trigger();

    QCOMPARE(window.slideshow().slides.size(), 3);
    QCOMPARE(window.slideshow().lastFilledSlot(), -1);
    // Editing actions are enabled, but Play is not, since no slot holds a picture.
    for (const char* name : {"menuEdit", "menuAddAll", "menuInsertSlide", "menuDeleteSlide"})
        QVERIFY2(Enabled(window, name), name);
    QVERIFY(!Enabled(window, "menuPlay"));
}

void SlideshowLibraryTest::saveAddsItsEntryInOrder() {
    Harness h;
    h.write("alps.ssh", "/pics/a.jpg");
    h.write("Zoo.ssh", "/pics/z.jpg");
    SetupForm window(h.context);
    window.FormLoad(QString());
    window.findChild<QAction*>("menuNewSlideshow")->trigger();
    window.slideshow().slides[0].Name = QStringLiteral("/pics/b.jpg");
    // A new slideshow starts with saving disabled, so after giving slot 0 a picture the test
    // enables the action directly.
    window.controls().EnableControl(QStringLiteral("menuSaveslideshow"));
    // Queued text that answers the name prompt of the save.
    h.dialogs.inputs << QStringLiteral("Beach");

    window.findChild<QAction*>("menuSaveslideshow")->trigger();

    // Sorted ignoring case: by plain code-point order, "alps" would come after "Zoo".
    QCOMPARE(Entries(List(window)), (QStringList{"alps", "Beach", "Zoo"}));
    QCOMPARE(List(window)->currentText(), QStringLiteral("Beach"));
    QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("Beach"));
}

// Exporting adds the export to the list, but the slideshow open is still the one saved
// by the next save, and the list goes on naming it.
void SlideshowLibraryTest::exportKeepsTheOpenSlideshowInTheList() {
    Harness h;
    QVERIFY(QDir().mkpath(h.path("pics")));
    QVERIFY(WriteBytes(h.path("pics/a.jpg"), "picture"));
    // An absolute path to a picture that exists, so the export has a real file to copy.
    h.write("Phone.ssh", h.path("pics/a.jpg"));
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Phone");
    window.controls().EnableControl(QStringLiteral("menuExportSlideshow"));

    window.findChild<QAction*>("menuExportSlideshow")->trigger();

    QCOMPARE(h.dialogs.messages().last(), QStringLiteral("Slideshow exported"));
    // Exporting writes a folder named after the slideshow, holding a slideshow file of the same
    // name.
    QVERIFY(QFile::exists(h.path("Phone/Phone.ssh")));
    QCOMPARE(Entries(List(window)), (QStringList{"Phone", "Phone (exp)"}));
    QCOMPARE(List(window)->currentText(), QStringLiteral("Phone"));
    QCOMPARE(window.library().OpenSlideshowName(), QStringLiteral("Phone"));
    QVERIFY(List(window)->isEnabled());
    // The open slideshow is still the saved one, not the export.
    QVERIFY(!window.slideshow().ExportedSlideshow);
}

void SlideshowLibraryTest::optionsRefillTheListButKeepUnsavedChanges() {
    Harness h;
    h.write("Holiday.ssh", "/pics/a.jpg");
    QTemporaryDir other;
    // A second folder with one slideshow, picked through the options' browse button.
    QVERIFY(WriteBytes(other.filePath("Elsewhere.ssh"), "2\r\n9,3,3\r\n\r\n/p/x.jpg#####\r\n"));
    SetupForm window(h.context);
    window.FormLoad(QString());
    Pick(window, "Holiday");
    window.slideshow().SlideshowChanged = true;
    // Queued answer for the folder question that btnBrowse raises.
    h.dialogs.folders << other.path();

    window.findChild<QAction*>("menuOptions")->trigger();
    QVERIFY(window.options()->isVisible());
    QVERIFY(!List(window)->isEnabled()); // frozen while the dialog shows
    window.options()->findChild<QPushButton*>("btnBrowse")->click();
    window.options()->findChild<QPushButton*>("btnOK")->click();

    QVERIFY(!window.options()->isVisible());
    // OK stores the chosen folder in the context, and the list is refilled from that folder alone.
    QCOMPARE(h.context.slideshowFolder, other.path());
    QCOMPARE(Entries(List(window)), QStringList{"Elsewhere"});
    // The open slideshow's slides are still loaded, so the box still names it.
    QCOMPARE(List(window)->currentText(), QStringLiteral("Holiday"));
    QVERIFY(List(window)->isEnabled());
    QVERIFY(Enabled(window, "menuPlay"));
    // The changed slideshow is still offered for saving when the program closes.
    QVERIFY(window.slideshow().SlideshowChanged);
    // No answers the save question at close, so the file is left as it was and the question is the
    // only message.
    h.dialogs.answers << Dialogs::Answer::No;
    window.close();
    QCOMPARE(h.dialogs.messages(), QStringList{"Save slideshow?"});
}

// A new slideshow named in the list before the first save keeps that name through the
// question for a slideshows folder.
void SlideshowLibraryTest::typedNameSurvivesTheFolderQuestion() {
    Harness h;
    // With no folder setting, the first save has to ask for a folder.
    h.settings.values.remove("ssaddr");
    QTemporaryDir chosen;
    SetupForm window(h.context);
    window.FormLoad(QString());
    window.findChild<QAction*>("menuNewSlideshow")->trigger();
    window.slideshow().slides[0].Name = QStringLiteral("/pics/a.jpg");
    // Marking the session changed is what enables the save action, as checked next.
    window.session().MarkChanged();
    QVERIFY(Enabled(window, "menuSaveslideshow"));
    // Clears "New slideshow" from the box, so the typed name is exactly "Summer".
    List(window)->lineEdit()->clear();
    QTest::keyClicks(List(window)->lineEdit(), QStringLiteral("Summer"));
    h.dialogs.folders << chosen.path();

    window.findChild<QAction*>("menuSaveslideshow")->trigger();

    // The file goes into the folder chosen at the question, under the typed name, and the only
    // notice is that it was saved.
    QVERIFY(ReadBytes(chosen.filePath("Summer.ssh")).contains("/pics/a.jpg"));
    QCOMPARE(h.dialogs.messages(), QStringList{"Slideshow saved"});
    QCOMPARE(List(window)->currentText(), QStringLiteral("Summer"));
}

QTEST_MAIN(SlideshowLibraryTest)
#include "tst_slideshowlibrary.moc"
