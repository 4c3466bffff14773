/*
 * Drives SlideshowSaver::SaveSlideshow end to end in a fresh temporary folder holding an empty
 * "shows" slideshows folder. FakeDialogs records every question and message and hands out queued
 * answers, a hook stands in for choosing a missing slideshows folder, and a callback collects the
 * progress labels. Saving writes "<name>.ssh" with full paths, and exporting also copies pictures
 * and sound into "<name>/" under bare names that SetupSlideshow reads back. Other tests cover
 * refusals and failures: nothing half-written may stay, staged folders from a killed export are
 * cleared, sources that are not regular files are refused, copies keep their source's mode, and
 * long names are shortened in messages.
 */
#include "document/Slideshow.h"
#include "document/SlideshowNames.h"
#include "document/SlideshowReader.h"
#include "document/SlideshowSaver.h"
#include "support/Fakes.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

// Compared as exact texts against the dialogs' records, including the "\r\n" line break.
const QString Overwrite =
    QStringLiteral("There is already a slideshow of that name\r\nDo you want to overwrite it?");
// Every save failure message begins with this and ends with ")".
const QString SaveError = QStringLiteral("ERROR in subroutine:- SaveSlideshow (");

} // namespace

class SlideshowSaverTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function, so every test starts with a new temporary folder
    // and empty dialog records, answer queues and labels.
    void init();
    void emptySlideshowIsNotSaved();
    void exportedSlideshowIsNeverReportedSaved();
    void missingFolderIsOfferedToBeCreated_data();
    void missingFolderIsOfferedToBeCreated();
    void nameQuestionAndOverwriteQuestion();
    void emptyAnswerWritesNothing();
    void promptIsNeverTakenAsAName();
    void typedNameOverwritesWithoutQuestion();
    void refusedNames_data();
    void refusedNames();
    void exportCopiesEveryPictureUnderItsOwnName();
    void exportFromItsOwnFolderKeepsThePictures();
    void exportCopiesEveryPictureType();
    void exportUnderNewNameTakesTheSoundFileAlong();
    void failedWriteLeavesEarlierFiles_data();
    void failedWriteLeavesEarlierFiles();
    void fileSizeLimitGivesTheSystemReason();
    void leftoversOfAnInterruptedExportAreCleared_data();
    void leftoversOfAnInterruptedExportAreCleared();
    void exportRefusesWhatIsNotAFile_data();
    void exportRefusesWhatIsNotAFile();
    void exportKeepsThePermissionsOfItsSources_data();
    void exportKeepsThePermissionsOfItsSources();
    void exportFailureShowsALongNameShortened();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    QString folder() const { return dir_->filePath("shows"); }
    // A picture file with its own content.
    QString picture(const QString& relative);
    // Builds a new saver on every call so that each save sees the fakes and hook settings as they
    // are at that moment.
    SaveOutcome save(Slideshow& show, const QString& listText, bool exporting);

    // Replaced in each init, which deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> dir_;
    FakeDialogs dialogs_;
    // Progress labels in the order the saver reported them.
    QStringList labels_;
    // Counts how often the saver asked for a slideshows folder.
    int folderHookCalls_ = 0;
    // When set, the hook points the saver to a new "chosen" folder and resets the list text to its
    // prompt.
    bool hookCreatesFolder_ = false;
};

void SlideshowSaverTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir("shows"));
    dialogs_.shown.clear();
    dialogs_.answers.clear();
    dialogs_.inputs.clear();
    labels_.clear();
    folderHookCalls_ = 0;
    hookCreatesFolder_ = false;
}

QString SlideshowSaverTest::picture(const QString& relative) {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).path());
    // QVERIFY returns from the function it is in, and this function returns a QString, so the
    // check runs inside a lambda that returns nothing.
    [&] { QVERIFY(WriteBytes(file, "picture " + relative.toUtf8())); }();
    return file;
}

SaveOutcome SlideshowSaverTest::save(Slideshow& show, const QString& listText, bool exporting) {
    SlideshowSaver saver(
        dialogs_,
        [this](QString& slideshowFolder, QString& text) {
            ++folderHookCalls_;
            if (hookCreatesFolder_) {
                slideshowFolder = path("chosen");
                QDir().mkpath(slideshowFolder);
                // The prompt text makes the saver ask for a name in the new folder.
                text = "Select slideshow";
            }
        },
        [this](int, int, const QString& label) { labels_ << label; });
    return saver.SaveSlideshow(show, folder(), listText, exporting);
}

void SlideshowSaverTest::emptySlideshowIsNotSaved() {
    Slideshow show;
    // A slot with a time but no picture is still empty, so the whole slideshow is empty.
    show.slides[2].Time = "5";
    const SaveOutcome outcome = save(show, "Holiday", false);
    QVERIFY(!outcome.written);
    QCOMPARE(dialogs_.messages(), QStringList{"Slideshow empty!"});
    QVERIFY(!QFile::exists(folder() + "/Holiday.ssh"));
}

void SlideshowSaverTest::exportedSlideshowIsNeverReportedSaved() {
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    // Saving, not exporting, an exported slideshow is refused, and the changed flag must stay set
    // so the user is still asked about unsaved changes.
    show.ExportedSlideshow = true;
    show.SlideshowChanged = true;
    const SaveOutcome outcome = save(show, "Trip (exp)", false);
    QVERIFY(!outcome.written);
    QVERIFY(show.SlideshowChanged);
    QCOMPARE(dialogs_.messages(),
             QStringList{SaveError + "an exported slideshow can only be exported)"});
    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void SlideshowSaverTest::missingFolderIsOfferedToBeCreated_data() {
    QTest::addColumn<bool>("created");
    QTest::newRow("dialog closed without a folder") << false;
    QTest::newRow("folder chosen") << true;
}

void SlideshowSaverTest::missingFolderIsOfferedToBeCreated() {
    QFETCH(bool, created);
    // Removing the slideshows folder makes the saver call the hook exactly once.
    QVERIFY(QDir(folder()).removeRecursively());
    hookCreatesFolder_ = created;
    dialogs_.inputs << "Garden";
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    const SaveOutcome outcome = save(show, "Holiday", false);
    QCOMPARE(folderHookCalls_, 1);
    QCOMPARE(outcome.written, created);
    if (!created) {
        QCOMPARE(dialogs_.messages(), QStringList{"Slideshow folder not created"});
        // With no folder chosen, only the message is shown and no name is asked for.
        QVERIFY(dialogs_.shown.size() == 1);
        return;
    }
    // The refilled list names no slideshow, so a name is asked for.
    QCOMPARE(dialogs_.shown.at(0).kind, QString("input"));
    QCOMPARE(dialogs_.shown.at(0).proposed, QString());
    QVERIFY(QFile::exists(path("chosen/Garden.ssh")));
    QCOMPARE(outcome.listEntry, QString("Garden"));
}

void SlideshowSaverTest::nameQuestionAndOverwriteQuestion() {
    // Expected dialog sequence: name question, "Holiday", overwrite question answered No, name
    // question again, "Holiday", overwrite answered Yes, then the saved message, which makes five
    // dialogs.
    QVERIFY(WriteBytes(folder() + "/Holiday.ssh", "old"));
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    show.SlideshowChanged = true;
    dialogs_.inputs << "Holiday"
                    << "Holiday";
    dialogs_.answers << Dialogs::Answer::No << Dialogs::Answer::Yes;
    // "New slideshow" is a prompt, not a name, so the saver must ask for one.
    const SaveOutcome outcome = save(show, "New slideshow", false);

    QCOMPARE(dialogs_.shown.size(), 5);
    for (int i : {0, 2}) {
        const FakeDialogs::Shown& asked = dialogs_.shown.at(i);
        QCOMPARE(asked.kind, QString("input"));
        QCOMPARE(asked.text, QString("Please enter a name for your slideshow"));
        QCOMPARE(asked.title, QString("Slideshow Name"));
        QCOMPARE(asked.proposed, QString()); // the list's prompt is never offered as a name
    }
    for (int i : {1, 3}) {
        QCOMPARE(dialogs_.shown.at(i).text, Overwrite);
        QCOMPARE(dialogs_.shown.at(i).buttons, Dialogs::Buttons::YesNo);
    }
    QCOMPARE(dialogs_.shown.at(4).text, QString("Slideshow saved"));
    QVERIFY(outcome.written);
    QCOMPARE(outcome.listEntry, QString("Holiday"));
    QVERIFY(!show.SlideshowChanged);
    // The old content is replaced by a full save file.
    QVERIFY(ReadBytes(folder() + "/Holiday.ssh").startsWith("2\r\n9,3,3\r\n"));
    // One filled slot gives one progress label.
    QCOMPARE(labels_, QStringList{"1 files of 1 saved"});
}

void SlideshowSaverTest::emptyAnswerWritesNothing() {
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    show.SlideshowChanged = true;
    // The list holds a prompt in another case, and no answer is queued; the test expects one name
    // question and an empty slideshows folder.
    const SaveOutcome outcome = save(show, "select SLIDESHOW", true);
    QVERIFY(!outcome.written);
    QVERIFY(show.SlideshowChanged);
    QCOMPARE(dialogs_.shown.size(), 1);
    QCOMPARE(dialogs_.shown.at(0).kind, QString("input"));
    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Enter on the name question with the list's own prompt typed does not write
// "Select slideshow.ssh": the question comes again.
void SlideshowSaverTest::promptIsNeverTakenAsAName() {
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    // The prompt text and "new SLIDESHOW" are both unnamed, so each is asked again; "Trip" is
    // taken, which gives three questions and the saved message.
    dialogs_.inputs << "Select slideshow"
                    << "new SLIDESHOW"
                    << "Trip";
    const SaveOutcome outcome = save(show, "Select slideshow", false);
    QVERIFY(outcome.written);
    QCOMPARE(dialogs_.shown.size(), 4);
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"Trip.ssh"});
}

void SlideshowSaverTest::typedNameOverwritesWithoutQuestion() {
    QVERIFY(WriteBytes(folder() + "/Holiday.ssh", "old"));
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    // An export entry in the list saves under the name without its ending.
    const SaveOutcome outcome = save(show, "Holiday (exp)", false);
    // A name typed into the list needs no question, so the existing file is overwritten and the
    // only dialog is the saved message.
    QVERIFY(outcome.written);
    QCOMPARE(outcome.listEntry, QString("Holiday"));
    QCOMPARE(dialogs_.messages(), QStringList{"Slideshow saved"});
    QVERIFY(ReadBytes(folder() + "/Holiday.ssh").startsWith("2\r\n"));
}

void SlideshowSaverTest::refusedNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../escape";
    QTest::newRow("slash") << "sub/show";
    QTest::newRow("backslash") << "sub\\show";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("absolute") << "/tmp/show";
}

void SlideshowSaverTest::refusedNames() {
    QFETCH(QString, name);
    // The refusal quotes the name as typed.
    const QString refusal =
        "The slideshow name \"" + name + "\" cannot contain \"/\", \"\\\" or \"..\"";
    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");

    // Typed into the list.
    for (bool exporting : {false, true}) {
        dialogs_.shown.clear();
        QVERIFY(!save(show, name, exporting).written);
        QCOMPARE(dialogs_.messages(), QStringList{refusal});
    }
    // Typed into the name question: refused, then asked again.
    dialogs_.shown.clear();
    // The unsafe answer is refused and the question comes again; the empty second answer ends it,
    // which gives question, refusal and question.
    dialogs_.inputs << name << "";
    QVERIFY(!save(show, "", false).written);
    QCOMPARE(dialogs_.messages(), QStringList{refusal});
    QCOMPARE(dialogs_.shown.size(), 3);

    // Reading refuses as well and leaves the slideshow untouched.
    dialogs_.shown.clear();
    // A copy taken before reading, to show that the refused read changes no slide.
    const Slideshow before = show;
    const ReadOutcome read = SetupSlideshow(show, folder(), name, dialogs_);
    QCOMPARE(int(read.result), int(ReadOutcome::Result::Refused));
    QCOMPARE(dialogs_.messages(), QStringList{refusal});
    QCOMPARE(show.slides, before.slides);

    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // Nothing was written beside the slideshows folder either, which catches "../escape" and
    // absolute names.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             (QStringList{"p", "shows"}));
}

void SlideshowSaverTest::exportCopiesEveryPictureUnderItsOwnName() {
    Slideshow show;
    const QString sound = picture("music/song.mp3");
    show.SoundFile = sound;
    show.slides[0] = {picture("one/beach.jpg"), "4", "50, 512, 384", "Cut", "", "0"};
    show.slides[1].Name = picture("two/beach.jpg");
    // The same file as slot 0, so the export refers to the same copy instead of making another
    // one.
    show.slides[2].Name = path("one/beach.jpg"); // the same picture again
    // This name differs from beach.jpg only in case and still gets a number, so clashes are judged
    // without regard to case and numbering goes on from 2 to 3.
    show.slides[3].Name = picture("two/Beach.JPG");
    show.SlideshowChanged = true;

    const SaveOutcome outcome = save(show, "Trip", true);
    QVERIFY(outcome.written);
    QCOMPARE(outcome.listEntry, QString("Trip (exp)"));
    QCOMPARE(dialogs_.messages(), QStringList{"Slideshow exported"});
    QVERIFY(!show.SlideshowChanged);
    // One label for each filled slot, counted over the four slides.
    QCOMPARE(labels_, (QStringList{"1 files of 4 saved", "2 files of 4 saved", "3 files of 4 saved",
                                   "4 files of 4 saved"}));

    const QString exportFolder = folder() + "/Trip";
    // The export's save file holds bare names: sound first, then each slot's fields joined by "#";
    // the duplicates read "beach (2).jpg" and "Beach (3).JPG".
    QCOMPARE(ReadBytes(exportFolder + "/Trip.ssh"), QByteArray("2\r\n9,3,3\r\nsong.mp3\r\n"
                                                               "beach.jpg#4#50, 512, 384#Cut##0\r\n"
                                                               "beach (2).jpg#####\r\n"
                                                               "beach.jpg#####\r\n"
                                                               "Beach (3).JPG#####\r\n"));
    QCOMPARE(QDir(exportFolder).entryList(QDir::Files, QDir::Name),
             (QStringList{"Beach (3).JPG", "Trip.ssh", "beach (2).jpg", "beach.jpg", "song.mp3"}));
    // The save file is written too, with the full paths.
    QVERIFY(ReadBytes(folder() + "/Trip.ssh").contains(path("two/beach.jpg").toUtf8()));

    // Read back, every slide shows its own picture.
    Slideshow read;
    // The "(exp)" entry makes the reader take names from the export folder, so each slide should
    // resolve to its own copy.
    SetupSlideshow(read, folder(), outcome.listEntry, dialogs_);
    QCOMPARE(ReadBytes(read.SoundFile), QByteArray("picture music/song.mp3"));
    const QByteArray expected[] = {"picture one/beach.jpg", "picture two/beach.jpg",
                                   "picture one/beach.jpg", "picture two/Beach.JPG"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ReadBytes(read.slides.at(i).Name), expected[i]);
}

// Phone, screen and scanner pictures go along like JPEGs, and the exported show finds them.
void SlideshowSaverTest::exportCopiesEveryPictureType() {
    // Mixed-case and less common extensions, all expected to be copied like JPEGs.
    const QStringList names{"IMG_0001.HEIC", "IMG_0002.avif", "shot.png", "sticker.webp",
                            "scan.TIFF",     "anim.gif",      "old.bmp",  "download.jpeg"};
    Slideshow show;
    for (int i = 0; i < names.size(); ++i)
        show.slides[i].Name = picture("phone/" + names.at(i));
    show.SlideshowChanged = true;

    const SaveOutcome outcome = save(show, "Mixed", true);
    QVERIFY(outcome.written);
    QCOMPARE(dialogs_.messages(), QStringList{"Slideshow exported"});
    QStringList expected = names;
    expected << "Mixed.ssh";
    // Both lists are sorted the same way, since entryList's own order is not compared.
    expected.sort();
    QStringList exported = QDir(folder() + "/Mixed").entryList(QDir::Files);
    exported.sort();
    QCOMPARE(exported, expected);

    Slideshow read;
    SetupSlideshow(read, folder(), outcome.listEntry, dialogs_);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(ReadBytes(read.slides.at(i).Name), "picture phone/" + names.at(i).toUtf8());
}

void SlideshowSaverTest::exportFromItsOwnFolderKeepsThePictures() {
    Slideshow show;
    show.SoundFile = picture("music/song.mp3");
    show.slides[0].Name = picture("one/beach.jpg");
    show.slides[1].Name = picture("two/beach.jpg");
    QVERIFY(save(show, "Trip", true).written);
    // Without the plain save file, the show can only be opened from its export, so its paths point
    // into the export folder.
    QVERIFY(QFile::remove(folder() + "/Trip.ssh"));

    Slideshow opened;
    QCOMPARE(int(SetupSlideshow(opened, folder(), "Trip (exp)", dialogs_).result),
             int(ReadOutcome::Result::Read));
    // A picture from elsewhere with the name of one already in the folder, placed first
    // so that it is named before the pictures that live there.
    Slide outside;
    outside.Name = picture("three/beach.jpg");
    // Inserting at slot 0 moves the pictures already in the folder to slots 1 and 2.
    opened.slides.insert(0, outside);
    dialogs_.shown.clear();
    const SaveOutcome outcome = save(opened, "Trip (exp)", true);
    QVERIFY(outcome.written);
    QCOMPARE(dialogs_.messages(), QStringList{"Slideshow exported"});

    const QString exportFolder = folder() + "/Trip";
    // Files already in the export folder keep their names, so the outside picture is given "(3)"
    // even though it is named first.
    QCOMPARE(ReadBytes(exportFolder + "/beach.jpg"), QByteArray("picture one/beach.jpg"));
    QCOMPARE(ReadBytes(exportFolder + "/beach (2).jpg"), QByteArray("picture two/beach.jpg"));
    QCOMPARE(ReadBytes(exportFolder + "/beach (3).jpg"), QByteArray("picture three/beach.jpg"));
    QCOMPARE(ReadBytes(exportFolder + "/song.mp3"), QByteArray("picture music/song.mp3"));
    QCOMPARE(ReadBytes(exportFolder + "/Trip.ssh"), QByteArray("2\r\n9,3,3\r\nsong.mp3\r\n"
                                                               "beach (3).jpg#####\r\n"
                                                               "beach.jpg#####\r\n"
                                                               "beach (2).jpg#####\r\n"));
    // An exported slideshow writes nothing into the slideshows folder itself.
    QVERIFY(!QFile::exists(folder() + "/Trip.ssh"));
}

void SlideshowSaverTest::exportUnderNewNameTakesTheSoundFileAlong() {
    Slideshow show;
    show.SoundFile = picture("music/song.mp3");
    show.slides[0].Name = picture("one/beach.jpg");
    show.slides[0].Zoom = "50, 1174, 492";
    // A zoom screen size set on the show should be written to the export and read back.
    show.zoomScreen.size = QSize(1920, 1080);
    QVERIFY(save(show, "Trip", true).written);

    Slideshow opened;
    SetupSlideshow(opened, folder(), "Trip (exp)", dialogs_);
    QCOMPARE(opened.SoundFile, folder() + "/Trip/song.mp3");
    // The zoom points keep the screen they were set on, in the export and exported again.
    QCOMPARE(opened.zoomScreen, show.zoomScreen);
    dialogs_.shown.clear();
    const SaveOutcome outcome = save(opened, "Journey", true);
    QVERIFY(outcome.written);
    QCOMPARE(dialogs_.messages(), QStringList{"Slideshow exported"});

    // The new export holds everything it names, the sound file included.
    const QString exportFolder = folder() + "/Journey";
    // The settings for the whole show follow the slide lines in an "[all]" section.
    QCOMPARE(ReadBytes(exportFolder + "/Journey.ssh"),
             QByteArray("2\r\n9,3,3\r\nsong.mp3\r\nbeach.jpg##50, 1174, 492###\r\n"
                        "[all]\r\nzoomscreen=1920x1080\r\nzoomfill=1\r\n"));
    QCOMPARE(ReadBytes(exportFolder + "/song.mp3"), QByteArray("picture music/song.mp3"));
    // Removing the first export's sound copy shows that reading Journey uses Journey's own copy.
    QVERIFY(QFile::remove(folder() + "/Trip/song.mp3"));
    Slideshow read;
    SetupSlideshow(read, folder(), outcome.listEntry, dialogs_);
    QCOMPARE(ReadBytes(read.SoundFile), QByteArray("picture music/song.mp3"));
}

void SlideshowSaverTest::failedWriteLeavesEarlierFiles_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("description");
    // Expected causes: a missing source, an empty slot before the last filled one, and a folder in
    // the place of the save file.
    QTest::newRow("missing picture") << "missing"
                                     << "cannot read %1/p/gone.jpg";
    QTest::newRow("empty slot before the last") << "gap"
                                                << "slot 2 has no picture to copy";
    QTest::newRow("save file blocked") << "blocked"
                                       << "cannot create %1/shows/Trip.ssh";
}

void SlideshowSaverTest::failedWriteLeavesEarlierFiles() {
    QFETCH(QString, failure);
    QFETCH(QString, description);
    const QString exportFolder = folder() + "/Trip";
    // An earlier save and export are made first so that the test can show they survive the
    // failure.
    QVERIFY(QDir().mkpath(exportFolder));
    QVERIFY(WriteBytes(folder() + "/Trip.ssh", "old save\r\n"));
    QVERIFY(WriteBytes(exportFolder + "/Trip.ssh", "old export\r\n"));

    Slideshow show;
    show.slides[0].Name = picture("p/a.jpg");
    show.slides[2].Name = picture("p/c.jpg");
    show.SlideshowChanged = true;
    if (failure == "missing") {
        show.slides[1].Name = path("p/gone.jpg");
    } else if (failure == "blocked") {
        show.slides[1].Name = picture("p/b.jpg");
        // A folder where the save file should go: it cannot be replaced by a file.
        QVERIFY(QFile::remove(folder() + "/Trip.ssh"));
        QVERIFY(QDir(folder()).mkdir("Trip.ssh"));
    }

    const SaveOutcome outcome = save(show, "Trip", true);
    QVERIFY(!outcome.written);
    QVERIFY(show.SlideshowChanged);
    QCOMPARE(dialogs_.messages().size(), 1);
    // "%1" stands for the temporary folder, and the actual message is printed when the check
    // fails.
    QVERIFY2(dialogs_.messages().at(0).startsWith(SaveError +
                                                  QString(description).replace("%1", dir_->path())),
             qPrintable(dialogs_.messages().at(0)));
    QVERIFY(dialogs_.messages().at(0).endsWith(")"));
    // The save file and the export file are replaced together or not at all.
    if (failure != "blocked")
        QCOMPARE(ReadBytes(folder() + "/Trip.ssh"), QByteArray("old save\r\n"));
    QCOMPARE(ReadBytes(exportFolder + "/Trip.ssh"), QByteArray("old export\r\n"));
    // Hidden entries are listed too, so leftover staging folders whose names start with a dot
    // would show up here.
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"Trip", "Trip.ssh"}));
    // Whatever failed, no temporary file is left behind.
    const QStringList left =
        QDir(folder()).entryList(QDir::Files) + QDir(exportFolder).entryList(QDir::Files);
    for (const QString& name : left)
        QVERIFY2(!name.contains(".ssh.") && !name.contains(".jpg."), qPrintable(name));
}

// A write refused by a file-size limit (a full disk alike) says why, and changes nothing.
void SlideshowSaverTest::fileSizeLimitGivesTheSystemReason() {
    Slideshow show;
    show.slides[0].Name = picture("p/small.jpg");
    show.slides[1].Name = path("p/large.jpg");
    // At 256 KiB, this picture is exported without any limit in force.
    QVERIFY(WriteBytes(show.slides[1].Name, QByteArray(256 * 1024, 'x')));
    QVERIFY(save(show, "Trip", true).written);
    const QByteArray earlier = ReadBytes(folder() + "/Trip/Trip.ssh");
    dialogs_.shown.clear();

    // The new export replaces small.jpg before it fails on larger.jpg.
    QVERIFY(WriteBytes(show.slides[0].Name, "a newer small picture"));
    show.slides[1].Name = path("p/larger.jpg");
    QVERIFY(WriteBytes(show.slides[1].Name, QByteArray(512 * 1024, 'y')));
    // Snapshot maps the whole tree to its contents, so any added, removed or changed file would
    // differ afterwards.
    const QMap<QString, QByteArray> before = Snapshot(folder());
    SaveOutcome outcome;
    {
        // The limit lasts only for this block, and 384 KiB lies between the 256 KiB earlier file
        // and the new 512 KiB file, so only the larger copy fails.
        const FileSizeLimit limit(384 * 1024);
        QVERIFY(limit.active());
        outcome = save(show, "Trip", true);
    }
    QVERIFY(!outcome.written);
    QCOMPARE(dialogs_.messages().size(), 1);
    // The message is expected to carry the system's reason for the failed write.
    QVERIFY2(dialogs_.messages().at(0).contains("File too large"),
             qPrintable(dialogs_.messages().at(0)));
    QCOMPARE(ReadBytes(folder() + "/Trip/Trip.ssh"), earlier);
    // The earlier export and save are exactly as they were, with nothing left beside them.
    QCOMPARE(Snapshot(folder()), before);
}

void SlideshowSaverTest::leftoversOfAnInterruptedExportAreCleared_data() {
    QTest::addColumn<QString>("stage");
    QTest::newRow("killed while building") << "building";
    QTest::newRow("killed between the renames") << "renaming";
    QTest::newRow("killed after the swap") << "swapped";
}

// The states a killed export can leave; the next export of the name clears them and keeps
// the user's own file from the earlier export folder.
void SlideshowSaverTest::leftoversOfAnInterruptedExportAreCleared() {
    QFETCH(QString, stage);
    const QString exportFolder = folder() + "/Trip";
    // Staging folders that an export uses beside the real export folder.
    const QString built = folder() + "/.Trip.export-new";
    const QString old = folder() + "/.Trip.export-old";
    // "building" leaves the earlier export in place; "renaming" has moved it to the old folder
    // with no Trip folder; "swapped" has the new export in place while the old folder remains.
    const QString earlier = stage == "building" ? exportFolder : old;
    QVERIFY(QDir().mkpath(earlier));
    QVERIFY(WriteBytes(earlier + "/Trip.ssh", "2\r\n9,3,3\r\n\r\nbeach.jpg#####\r\n"));
    QVERIFY(WriteBytes(earlier + "/beach.jpg", "old beach"));
    // A file the saver never wrote, which must reach the new export folder.
    QVERIFY(WriteBytes(earlier + "/notes.txt", "the user's own notes"));
    if (stage == "building") {
        QVERIFY(QDir().mkpath(built));
        QVERIFY(WriteBytes(built + "/beach.jpg", "half a pic"));
        QVERIFY(WriteBytes(built + "/beach.jpg.Xy12ab", "temporary"));
    } else if (stage == "swapped") {
        QVERIFY(QDir().mkpath(exportFolder));
        QVERIFY(WriteBytes(exportFolder + "/Trip.ssh", "2\r\n9,3,3\r\n\r\nbeach.jpg#####\r\n"));
        QVERIFY(WriteBytes(exportFolder + "/beach.jpg", "swapped beach"));
    }

    Slideshow show;
    show.slides[0].Name = picture("p/beach.jpg");
    QVERIFY(save(show, "Trip", true).written);
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"Trip", "Trip.ssh"}));
    QCOMPARE(ReadBytes(exportFolder + "/beach.jpg"), QByteArray("picture p/beach.jpg"));
    QCOMPARE(ReadBytes(exportFolder + "/notes.txt"), QByteArray("the user's own notes"));
    // Only the save file, the new picture and the user's file are left; the half-built picture and
    // its temporary file are gone.
    QCOMPARE(Snapshot(exportFolder).keys(), (QStringList{"Trip.ssh", "beach.jpg", "notes.txt"}));
}

// A named pipe, a device or a file of the kernel's under a picture's or the sound's name is
// refused with its reason: the export neither waits for a writer nor copies an endless or
// empty file, and says nothing of "Slideshow exported".
void SlideshowSaverTest::exportRefusesWhatIsNotAFile_data() {
    // An empty source stands for a named pipe that the test creates.
    QTest::addColumn<QString>("source"); // "" for a named pipe
    QTest::addColumn<bool>("asSound");
    QTest::newRow("named pipe as a picture") << "" << false;
    QTest::newRow("/dev/zero as a picture") << "/dev/zero" << false;
    QTest::newRow("/proc/self/status as a picture") << "/proc/self/status" << false;
    QTest::newRow("named pipe as the sound") << "" << true;
    QTest::newRow("/dev/zero as the sound") << "/dev/zero" << true;
}

void SlideshowSaverTest::exportRefusesWhatIsNotAFile() {
    QFETCH(QString, source);
    QFETCH(bool, asSound);
    QString odd = source;
    if (source.isEmpty()) {
        odd = path("pipe.jpg");
        // The pipe has no writer, so a plain open for reading would block.
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
    }
    Slideshow show;
    show.slides[0].Name = picture("one/beach.jpg");
    if (asSound)
        show.SoundFile = odd;
    else
        show.slides[1].Name = odd;
    const QMap<QString, QByteArray> before = Snapshot(folder());

    // Shared with a detached thread that may outlive this function; done is atomic because the
    // test thread polls it, and written starts true so an unfinished save fails the check.
    struct Outcome {
        std::atomic<bool> done{false};
        bool written = true;
    };
    const auto outcome = std::make_shared<Outcome>();
    // The save runs on its own thread so that a save waiting on the pipe cannot hang the test;
    // QTRY_VERIFY_WITH_TIMEOUT polls for up to 20 seconds.
    std::thread([this, outcome, &show] {
        outcome->written = save(show, "Trip", true).written;
        outcome->done = true;
    }).detach();
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);

    QVERIFY(!outcome->written);
    QCOMPARE(dialogs_.messages().size(), 1);
    const QString message = dialogs_.messages().first();
    QVERIFY2(message.startsWith(SaveError) && message.contains(odd + " is not a file"),
             qPrintable(message));
    QCOMPARE(Snapshot(folder()), before);
    // The refusal happens before any export folder is made.
    QVERIFY(!QFileInfo::exists(folder() + "/Trip"));
}

// A copy is never open to more people than its source: it keeps the source's mode, less
// the umask.
void SlideshowSaverTest::exportKeepsThePermissionsOfItsSources_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    QTest::newRow("private 0600") << 0600 << 022 << 0600;
    QTest::newRow("shared 0644") << 0644 << 022 << 0644;
    QTest::newRow("group 0640") << 0640 << 022 << 0640;
    // The copy keeps the source's mode less the umask: 0644 with umask 077 gives 0644 & ~077 =
    // 0600.
    QTest::newRow("0644 under umask 077") << 0644 << 077 << 0600;
}

void SlideshowSaverTest::exportKeepsThePermissionsOfItsSources() {
    QFETCH(int, mode);
    QFETCH(int, mask);
    QFETCH(int, expected);
    Slideshow show;
    show.slides[0].Name = picture("one/private.jpg");
    show.SoundFile = picture("music/song.mp3");
    for (const QString& file : {show.slides[0].Name, show.SoundFile})
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    // The umask is restored right after the save, before any check can return early.
    const mode_t previous = ::umask(mode_t(mask));
    const bool written = save(show, "Trip", true).written;
    ::umask(previous);
    QVERIFY(written);
    for (const QString& copy : {QStringLiteral("private.jpg"), QStringLiteral("song.mp3")}) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder() + "/Trip/" + copy).constData(), &info), 0);
        // Masking with 07777 keeps the permission bits and drops the file-type bits.
        QCOMPARE(int(info.st_mode & 07777), expected);
    }
}

// A picture named by a million characters does not put them all in the message.
void SlideshowSaverTest::exportFailureShowsALongNameShortened() {
    Slideshow show;
    // A path of over a million characters that does not exist, so the export fails and the message
    // has to name it.
    const QString longName = path(QString(1'000'000, QLatin1Char('n')) + ".jpg");
    show.slides[0].Name = longName;
    QVERIFY(!save(show, "Trip", true).written);
    QCOMPARE(dialogs_.messages().size(), 1);
    const QString message = dialogs_.messages().first();
    QVERIFY2(message.startsWith(SaveError) && message.size() < 400, qPrintable(message.left(400)));
    // Expected: the first 200 characters of the path followed by an ellipsis character, inside a
    // message under 400 characters.
    QVERIFY(message.contains(longName.left(200) + QChar(0x2026)));
}

QTEST_MAIN(SlideshowSaverTest)
#include "tst_slideshowsaver.moc"
