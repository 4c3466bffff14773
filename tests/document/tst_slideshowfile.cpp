/*
 * Exercises the slideshow file format from end to end. Each test writes either raw bytes or a
 * Slideshow into a fresh temporary folder, then goes back through SetupSlideshow, WriteSlideshow
 * and MatchesItsFile and compares fields, written bytes and the messages that a fake dialog object
 * records. The file is a series of lines: a display-time index, a comma-separated speed line, a
 * sound file, one '#'-separated line per slot, and an optional "[all]" section. init gives every
 * test its own empty folder and clears recorded messages, so no test sees another's files or
 * messages. readBytes is the shared path that saves bytes as "Show.ssh" and reads them back.
 */
#include "document/Slideshow.h"
#include "document/SlideshowReader.h"
#include "document/SlideshowText.h"
#include "document/SlideshowWriter.h"
#include "support/Fakes.h"
#include "support/PeakMemory.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Prefix of every read-failure message. Tests append the expected description and a closing
// parenthesis, so a message must match this text exactly, character for character.
const QString ErrorStart = QStringLiteral("ERROR in subroutine:- SetupSlideshow (");

} // namespace

// Qt Test fixture. QTEST_MAIN runs each private slot with init before it, and each slot ending in
// _data supplies rows to the slot of the same name without that suffix.
class SlideshowFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roundTripKeepsEveryField();
    void displayTimeLine_data();
    void displayTimeLine();
    void everyDefaultDisplayTimeReadsBackAsSaved();
    void matchesItsFile_data();
    void matchesItsFile();
    void speedLine_data();
    void speedLine();
    void badHeaderFails_data();
    void badHeaderFails();
    void fileEndingBeforeLine2Fails_data();
    void fileEndingBeforeLine2Fails();
    void slideLines_data();
    void slideLines();
    void lineEndsAndEncodings_data();
    void lineEndsAndEncodings();
    void showSection_data();
    void showSection();
    void slotExtras_data();
    void slotExtras();
    void clipSettingsRoundTrip();
    void exportedSlideshowReadsFromItsFolder();
    void exportedNamesStayInTheirFolder();
    void missingSlideshow();
    void longLinesAreRefused_data();
    void longLinesAreRefused();
    void messagesShowNamesShortened();

private:
    // Reads a file made of bytes as the saved slideshow "Show".
    ReadOutcome readBytes(const QByteArray& bytes, Slideshow& show);

    // Replaced in init before each test, so every test writes into a new folder, and the previous
    // QTemporaryDir deletes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> dir_;
    // Collects every message that SetupSlideshow shows. Tests read it through messages() and
    // expect it to be empty whenever a read succeeds.
    FakeDialogs dialogs_;
};

void SlideshowFileTest::init() {
    // Assigning a new pointer destroys the previous folder first, so files such as Show.ssh or
    // Trip/ from an earlier test cannot be read by this one.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Without this, messages from an earlier test would also appear in this test's exact-list
    // comparisons.
    dialogs_.shown.clear();
}

// Writes the bytes as Show.ssh in the test folder and reads the slideshow named "Show" from that
// folder into show. It returns the outcome so callers can check the result, slide count and list
// replacement.
ReadOutcome SlideshowFileTest::readBytes(const QByteArray& bytes, Slideshow& show) {
    // QVERIFY returns from the function it sits in, and readBytes returns a value, so the check is
    // wrapped in a lambda that returns void. If the write fails, a failure is recorded and the
    // read still runs.
    [&] { QVERIFY(WriteBytes(dir_->filePath("Show.ssh"), bytes)); }();
    return SetupSlideshow(show, dir_->path(), "Show", dialogs_);
}

// Saves a show with non-default speeds, non-ASCII names and partly empty slot fields, checks the
// exact bytes and progress calls, then reads the file into a new object and expects every field
// back.
void SlideshowFileTest::roundTripKeepsEveryField() {
    Slideshow show;
    show.defaultDisplayTimeIndex = 7;
    show.fadeRate = 12;
    show.wipeRate = 4;
    show.zoomSpeed = 20;
    show.SoundFile = "/music/Été song.mp3";
    show.slides[0] = {"/p/Café €.jpg", "3.546875", "50, 512, 384", "Box Out", "", "Off"};
    show.slides[1] = {"/p/b.jpg", "", "50,,", "", "kept", "12.53"};
    show.slides[2] = {"/p/c.jpg", "15", "", "wipe left", "", "default"};
    show.SlideshowChanged = true;

    QString error;
    QList<int> progress;
    // The callback receives a slot number and a count. With three named slots the calls are (1,3),
    // (2,3) and (3,3), flattened below into one list.
    QVERIFY(WriteSlideshow(
        show, dir_->path(), "Show", false, [&](int i, int n) { progress << i << n; }, &error));
    QCOMPARE(progress, (QList<int>{1, 3, 2, 3, 3, 3}));

    const QByteArray bytes = ReadBytes(dir_->filePath("Show.ssh"));
    // Expected layout: the index, then fade, wipe and zoom joined by commas, then the sound file,
    // then one line per slot with six fields joined by '#'. Empty fields leave adjacent '#', every
    // line ends in CR LF, and the text is UTF-8.
    const QByteArray expected = "7\r\n12,4,20\r\n" + QString("/music/Été song.mp3").toUtf8() +
                                "\r\n" + QString("/p/Café €.jpg").toUtf8() +
                                "#3.546875#50, 512, 384#Box Out##Off\r\n"
                                "/p/b.jpg##50,,##kept#12.53\r\n"
                                "/p/c.jpg#15##wipe left##default\r\n";
    QCOMPARE(bytes, expected);

    Slideshow read;
    // With slides cleared first, the equality below holds only if reading rebuilds the list at
    // full size instead of filling whatever entries already exist.
    read.slides.clear();
    const ReadOutcome outcome = SetupSlideshow(read, dir_->path(), "Show", dialogs_);
    // The enum is compared as int so that QCOMPARE works with plain numbers.
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Read));
    QCOMPARE(outcome.slidesRead, 3);
    QVERIFY(outcome.listReplaced);
    QVERIFY(!outcome.exported);
    QVERIFY(dialogs_.shown.isEmpty());
    QCOMPARE(read.defaultDisplayTimeIndex, 7);
    QCOMPARE(read.fadeRate, 12);
    QCOMPARE(read.wipeRate, 4);
    QCOMPARE(read.zoomSpeed, 20);
    QCOMPARE(read.SoundFile, show.SoundFile);
    QCOMPARE(read.slides, show.slides);
}

void SlideshowFileTest::displayTimeLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("index");
    QTest::newRow("0 selects 5 secs") << QByteArray("0") << 4;
    QTest::newRow("0.0 selects 5 secs") << QByteArray("0.0") << 4;
    QTest::newRow("2") << QByteArray("2") << 2;
    QTest::newRow("leading space") << QByteArray(" 11") << 11;
    QTest::newRow("20") << QByteArray("20") << 20;
}

void SlideshowFileTest::displayTimeLine() {
    QFETCH(QByteArray, line);
    Slideshow show;
    readBytes(line + "\r\n9,3,3\r\n\r\n/p/a.jpg#####\r\n", show);
    QVERIFY(dialogs_.shown.isEmpty());
    QTEST(show.defaultDisplayTimeIndex, "index");
}

// Every default display time reads back as saved; 1 second among them, although a line 1
// equal to 0 keeps selecting 5 seconds.
void SlideshowFileTest::everyDefaultDisplayTimeReadsBackAsSaved() {
    for (int index = 0; index < DisplayTimeCount; ++index) {
        Slideshow show;
        show.defaultDisplayTimeIndex = index;
        show.slides[0].Name = "/p/a.jpg";
        QString error;
        QVERIFY(WriteSlideshow(show, dir_->path(), "Show", false, {}, &error));
        Slideshow read;
        SetupSlideshow(read, dir_->path(), "Show", dialogs_);
        QCOMPARE(read.defaultDisplayTimeIndex, index);
    }
    // Checked once after the loop: no pass may have shown any message.
    QVERIFY(dialogs_.shown.isEmpty());
}

// Each row names one change made after saving, and only the unchanged show matches. The "name" row
// instead asks about a file called Other, which is never written.
void SlideshowFileTest::matchesItsFile_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matches");
    QTest::newRow("as saved") << "" << true;
    QTest::newRow("default display time") << "time" << false;
    QTest::newRow("fade rate") << "fade" << false;
    QTest::newRow("sound file") << "sound" << false;
    QTest::newRow("a slide's transition") << "slide" << false;
    QTest::newRow("a slide's clip settings") << "clip" << false;
    QTest::newRow("a slide added") << "added" << false;
    QTest::newRow("zoom screen") << "zoomscreen" << false;
    QTest::newRow("no file of that name") << "name" << false;
}

// Whether the open slideshow still holds what its file does, whatever marks it changed.
void SlideshowFileTest::matchesItsFile() {
    QFETCH(QString, change);
    Slideshow show;
    show.defaultDisplayTimeIndex = 0;
    show.SoundFile = "/music/a.mp3";
    show.slides[0].Name = "/p/a.jpg";
    // Slot 1 has every text field filled, so the slide and clip rows alter a saved line that is
    // already non-trivial.
    show.slides[1] = Slide{"/p/b.jpg", "3.5", "50, 10, 20", "Cut", "", "12"};
    QString error;
    QVERIFY(WriteSlideshow(show, dir_->path(), "Show", false, {}, &error));
    // For the "name" row, the file does not exist. That must give false, not a failure and not a
    // dialog.
    QString name = "Show";
    if (change == "time")
        show.defaultDisplayTimeIndex = 4;
    else if (change == "fade")
        show.fadeRate += 1;
    else if (change == "sound")
        show.SoundFile.clear();
    else if (change == "slide")
        show.slides[1].Transition = "Fade";
    else if (change == "clip")
        show.slides[1].clip.end = 7.5;
    else if (change == "added")
        show.slides[2].Name = "/p/c.jpg";
    else if (change == "zoomscreen")
        show.zoomScreen.size = QSize(1920, 1080);
    else if (change == "name")
        name = "Other";
    // MatchesItsFile compares the in-memory show with the named file in the folder. Either way it
    // must not show any message, and the check after it confirms this.
    QTEST(MatchesItsFile(show, dir_->path(), name), "matches");
    QVERIFY(dialogs_.shown.isEmpty());
}

void SlideshowFileTest::speedLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("fade");
    QTest::addColumn<int>("wipe");
    QTest::addColumn<int>("zoom");
    QTest::newRow("only fade") << QByteArray("7") << 7 << 3 << 3;
    QTest::newRow("zeros") << QByteArray("0,0,0") << 9 << 3 << 3;
    QTest::newRow("empty part") << QByteArray("5,,8") << 5 << 3 << 8;
    QTest::newRow("extra parts") << QByteArray("5,6,7,8") << 5 << 6 << 7;
    QTest::newRow("limits") << QByteArray("1,20,1") << 1 << 20 << 1;
}

void SlideshowFileTest::speedLine() {
    QFETCH(QByteArray, line);
    Slideshow show;
    // All three start at 15, a value no row expects, which proves each one is set by the read
    // rather than left as it was.
    show.fadeRate = show.wipeRate = show.zoomSpeed = 15;
    readBytes("2\r\n" + line + "\r\n\r\n/p/a.jpg#####\r\n", show);
    QVERIFY(dialogs_.shown.isEmpty());
    QTEST(show.fadeRate, "fade");
    QTEST(show.wipeRate, "wipe");
    QTEST(show.zoomSpeed, "zoom");
}

void SlideshowFileTest::badHeaderFails_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("description");
    QTest::newRow("line 1 empty") << QByteArray("\r\n9,3,3\r\n") << "line 1 is not a number: \"\"";
    QTest::newRow("line 1 text") << QByteArray("abc\r\n9,3,3\r\n")
                                 << "line 1 is not a number: \"abc\"";
    QTest::newRow("line 1 beyond list")
        << QByteArray("21\r\n9,3,3\r\n") << "display time 21 is not in the list";
    QTest::newRow("line 2 empty") << QByteArray("2\r\n\r\n") << "line 2 is empty";
    QTest::newRow("line 2 text") << QByteArray("2\r\n9,x,3\r\n")
                                 << "line 2 is not numbers: \"9,x,3\"";
    QTest::newRow("speed too high")
        << QByteArray("2\r\n9,3,21\r\n") << "speed 21 is outside 1 to 20";
    QTest::newRow("speed negative") << QByteArray("2\r\n-1\r\n") << "speed -1 is outside 1 to 20";
}

void SlideshowFileTest::badHeaderFails() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, description);
    Slideshow show;
    // A named slot placed before the read shows whether a failed read leaves old slots in place.
    show.slides[0].Name = "/p/old.jpg";
    // A slot line follows the bad header, so the failure comes from the header alone and not from
    // the file ending.
    const ReadOutcome outcome = readBytes(bytes + "\r\n/p/a.jpg#####\r\n", show);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Failed));
    QCOMPARE(dialogs_.messages(), QStringList{ErrorStart + description + ")"});
    // The list was emptied before the failing line; it is left with empty slots only.
    QVERIFY(outcome.listReplaced);
    QCOMPARE(outcome.slidesRead, 0);
    // The result is StripColumns default slots. Neither the old slot nor the slot line after the
    // header survives the failure.
    QCOMPARE(show.slides, QVector<Slide>(StripColumns));
}

void SlideshowFileTest::fileEndingBeforeLine2Fails_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("description");
    QTest::newRow("empty file") << QByteArray() << "line 1 is not a number: \"\"";
    QTest::newRow("line 1 only") << QByteArray("2") << "line 2 is missing";
    QTest::newRow("line 1 and its end") << QByteArray("2\r\n") << "line 2 is missing";
}

void SlideshowFileTest::fileEndingBeforeLine2Fails() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, description);
    Slideshow show;
    const ReadOutcome outcome = readBytes(bytes, show);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Failed));
    QCOMPARE(dialogs_.messages(), QStringList{ErrorStart + description + ")"});
}

// Slot lines follow the sound line. A line of exactly five '#' or a blank line ends the slots, and
// later lines are not read as slots, while a five-letter name before the five '#' is an ordinary
// slot. Missing fields read as empty, parts after the sixth do not shift the six fields, and the
// last line needs no line end. "second" lists slot 1's six fields, or is empty to skip that check.
void SlideshowFileTest::slideLines_data() {
    QTest::addColumn<QByteArray>("slides");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("five # end the slides")
        << QByteArray("/p/a.jpg#####\r\n#####\r\n/p/c.jpg#####\r\n") << QStringList{"/p/a.jpg"}
        << QStringList();
    QTest::newRow("blank line ends the slides")
        << QByteArray("/p/a.jpg#####\r\n\r\n/p/c.jpg#####\r\n") << QStringList{"/p/a.jpg"}
        << QStringList();
    QTest::newRow("five-letter name and five #")
        << QByteArray("/p/a.jpg#####\r\nabcde#####\r\n") << QStringList{"/p/a.jpg", "abcde"}
        << QStringList{"abcde", "", "", "", "", ""};
    QTest::newRow("three fields") << QByteArray("/p/a.jpg#####\r\n/p/b.jpg#4#50, 1, 2\r\n")
                                  << QStringList{"/p/a.jpg", "/p/b.jpg"}
                                  << QStringList{"/p/b.jpg", "4", "50, 1, 2", "", "", ""};
    QTest::newRow("parts after the sixth ignored")
        << QByteArray("/p/a.jpg#####\r\n/p/b.jpg#1#2#3#4#5#6#7\r\n")
        << QStringList{"/p/a.jpg", "/p/b.jpg"} << QStringList{"/p/b.jpg", "1", "2", "3", "4", "5"};
    QTest::newRow("no line end at the end")
        << QByteArray("/p/a.jpg#####\r\n/p/b.jpg#####") << QStringList{"/p/a.jpg", "/p/b.jpg"}
        << QStringList{"/p/b.jpg", "", "", "", "", ""};
    QTest::newRow("no slide lines") << QByteArray() << QStringList() << QStringList();
}

void SlideshowFileTest::slideLines() {
    QFETCH(QByteArray, slides);
    QFETCH(QStringList, names);
    QFETCH(QStringList, second);
    Slideshow show;
    // The header is followed by an empty sound line, so the row's bytes start directly at the
    // first slot line.
    const ReadOutcome outcome = readBytes("2\r\n9,3,3\r\n\r\n" + slides, show);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Read));
    QVERIFY(dialogs_.shown.isEmpty());
    QCOMPARE(outcome.slidesRead, names.size());
    // The list keeps StripColumns entries however many slots are read. names.value(i) gives an
    // empty string past the read slots, so every later slot must be unnamed.
    QCOMPARE(show.slides.size(), StripColumns);
    for (int i = 0; i < StripColumns; ++i)
        QCOMPARE(show.slides.at(i).Name, names.value(i));
    if (!second.isEmpty()) {
        const Slide& s = show.slides.at(1);
        // Fields in file order: name, time, zoom, transition, spare, position.
        QCOMPARE((QStringList{s.Name, s.Time, s.Zoom, s.Transition, s.spare, s.Position}), second);
    }
}

// The same slideshow is written with CR LF, LF and lone CR line ends and in several encodings.
// Each row must give index 3, fade 8, the sound file and two slots, whatever the line ends or the
// encoding.
void SlideshowFileTest::lineEndsAndEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("firstName");
    const QString cafe = QString::fromUtf8("/p/café €.jpg");
    // This last slot line has no line end, while the LF and CR rows end with one, so both forms
    // are covered.
    QTest::newRow("CR LF") << QByteArray("3\r\n8,3,3\r\n/s.mp3\r\n/p/a.jpg#####\r\n/p/b.jpg#####")
                           << "/p/a.jpg";
    QTest::newRow("LF") << QByteArray("3\n8,3,3\n/s.mp3\n/p/a.jpg#####\n/p/b.jpg#####\n")
                        << "/p/a.jpg";
    QTest::newRow("CR only") << QByteArray("3\r8,3,3\r/s.mp3\r/p/a.jpg#####\r/p/b.jpg#####\r")
                             << "/p/a.jpg";
    // Plain UTF-8 without a mark must decode the accented name exactly as the Windows-1252 row's
    // bytes do.
    QTest::newRow("UTF-8") << QByteArray("3\r\n8,3,3\r\n/s.mp3\r\n") + cafe.toUtf8() +
                                  "#####\r\n/p/b.jpg#####\r\n"
                           << cafe;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                  "3\r\n8,3,3\r\n/s.mp3\r\n") +
                                           cafe.toUtf8() + "#####\r\n/p/b.jpg#####\r\n"
                                    << cafe;
    // The mark says UTF-8: a bad byte becomes a replacement character.
    QTest::newRow("UTF-8 with BOM and a bad byte")
        << QByteArray("\xEF\xBB\xBF"
                      "3\r\n8,3,3\r\n/s.mp3\r\n/p/caf\xE9.jpg#####\r\n/p/b.jpg#####\r\n")
        << QString::fromUtf8("/p/caf\xEF\xBF\xBD.jpg");
    // é is 0xE9 and € is 0x80 in Windows-1252; neither is valid UTF-8 on its own.
    QTest::newRow("Windows-1252") << QByteArray("3\r\n8,3,3\r\n/s.mp3\r\n/p/caf\xE9 \x80.jpg#####"
                                                "\r\n/p/b.jpg#####\r\n")
                                  << cafe;
}

void SlideshowFileTest::lineEndsAndEncodings() {
    QFETCH(QByteArray, bytes);
    Slideshow show;
    const ReadOutcome outcome = readBytes(bytes, show);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Read));
    QCOMPARE(show.defaultDisplayTimeIndex, 3);
    QCOMPARE(show.fadeRate, 8);
    QCOMPARE(show.SoundFile, QString("/s.mp3"));
    QCOMPARE(outcome.slidesRead, 2);
    QTEST(show.slides.at(0).Name, "firstName");
    QCOMPARE(show.slides.at(1).Name, QString("/p/b.jpg"));
}

// The show-wide section after the slot lines: what is read from it, and what is written
// back (read and saved again, a file comes back byte for byte unless a value was unusable).
void SlideshowFileTest::showSection_data() {
    // Columns: the bytes after the slot line, the zoom-screen size and fill expected on reading,
    // the unknown lines kept in otherShowLines, and the bytes expected after the slot line when
    // the show is saved again.
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QSize>("zoomScreen");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QByteArray>("written");
    const QStringList none;
    // With no "[all]" section nothing is written after the slots, and fill reads as true.
    QTest::newRow("no section") << QByteArray() << QSize() << true << none << QByteArray();
    QTest::newRow("zoom screen, filled")
        << QByteArray("[all]\r\nzoomscreen=1920x1080\r\nzoomfill=1\r\n") << QSize(1920, 1080)
        << true << none << QByteArray("[all]\r\nzoomscreen=1920x1080\r\nzoomfill=1\r\n");
    QTest::newRow("zoom screen, fitted")
        << QByteArray("[all]\r\nzoomscreen=800x600\r\nzoomfill=0\r\n") << QSize(800, 600) << false
        << none << QByteArray("[all]\r\nzoomscreen=800x600\r\nzoomfill=0\r\n");
    // The section may use LF and lack a final line end. Saving writes zoomfill explicitly and uses
    // CR LF throughout.
    QTest::newRow("fill left out reads as filled")
        << QByteArray("[all]\nzoomscreen=1280x720") << QSize(1280, 720) << true << none
        << QByteArray("[all]\r\nzoomscreen=1280x720\r\nzoomfill=1\r\n");
    // Unknown keys are written after zoomscreen and zoomfill, in the order they were read.
    QTest::newRow("unknown keys kept in order")
        << QByteArray("[all]\r\nloop=yes\r\nzoomscreen=3840x2160\r\nfill=black\r\n")
        << QSize(3840, 2160) << true << QStringList{"loop=yes", "fill=black"}
        << QByteArray("[all]\r\nzoomscreen=3840x2160\r\nzoomfill=1\r\nloop=yes\r\n"
                      "fill=black\r\n");
    // A zero width, a missing height or an oversized width leaves the size unset. With nothing
    // left to keep, saving drops the whole section.
    QTest::newRow("unusable size left out")
        << QByteArray("[all]\r\nzoomscreen=0x1080\r\nzoomfill=1\r\n") << QSize() << true << none
        << QByteArray();
    QTest::newRow("size without height")
        << QByteArray("[all]\r\nzoomscreen=1920\r\n") << QSize() << true << none << QByteArray();
    QTest::newRow("size too large") << QByteArray("[all]\r\nzoomscreen=200000x1080\r\n") << QSize()
                                    << true << none << QByteArray();
    // Only an exact, lower-case "[all]" line starts the section. A blank line or "[ALL]" after the
    // slots ends the slot lines, and the rest is ignored and not written back.
    QTest::newRow("other short line: not a section")
        << QByteArray("\r\nzoomscreen=1920x1080\r\n") << QSize() << true << none << QByteArray();
    QTest::newRow("marker in another case: not a section")
        << QByteArray("[ALL]\r\nzoomscreen=1920x1080\r\n") << QSize() << true << none
        << QByteArray();
    // After the marker, lines shaped like slot lines are kept as unknown lines and written back
    // unchanged, and slidesRead stays at 1.
    QTest::newRow("slot lines after the marker are not slots")
        << QByteArray("[all]\r\n/p/b.jpg#####\r\n") << QSize() << true
        << QStringList{"/p/b.jpg#####"} << QByteArray("[all]\r\n/p/b.jpg#####\r\n");
}

void SlideshowFileTest::showSection() {
    QFETCH(QByteArray, section);
    QFETCH(QStringList, others);
    QFETCH(QByteArray, written);
    // One slot with a zoom field, so each row also shows that a section after it leaves that
    // slot's fields intact.
    const QByteArray head = "2\r\n9,3,3\r\n\r\n/p/a.jpg#3#50, 1174, 492###\r\n";
    Slideshow show;
    const ReadOutcome outcome = readBytes(head + section, show);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Read));
    QVERIFY(dialogs_.shown.isEmpty());
    QCOMPARE(outcome.slidesRead, 1);
    QCOMPARE(show.slides.at(0).Zoom, QString("50, 1174, 492"));
    QTEST(show.zoomScreen.size, "zoomScreen");
    // fill is checked only when a size was read. Rows without a size expect true, which is only
    // the default.
    if (show.zoomScreen.isSet())
        QTEST(show.zoomScreen.fillScreen, "fill");
    QCOMPARE(show.otherShowLines, others);

    QString error;
    // The show is saved as Again.ssh. The head must come back unchanged and the section as the
    // "written" column, and the show must then match the file it was just saved to.
    QVERIFY(WriteSlideshow(show, dir_->path(), "Again", false, {}, &error));
    QCOMPARE(ReadBytes(dir_->filePath("Again.ssh")), head + written);
    QVERIFY(MatchesItsFile(show, dir_->path(), "Again"));
}

// The parts of a slot line after the sixth: a clip's settings, and parts this program does
// not know. The first six parts read as the same slot with or without them, and the line is
// written back as it was read unless a value could not be used.
void SlideshowFileTest::slotExtras_data() {
    // Columns: the text appended after the six parts, the clip start, end and volume expected on
    // reading, the parts kept in moreParts, and the text expected after the six parts when saved.
    QTest::addColumn<QString>("extras");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("written");
    const QStringList none;
    QTest::newRow("none") << "" << 0.0 << 0.0 << 100 << none << "";
    // clip= holds start, end and volume in that order.
    QTest::newRow("clip") << "#clip=12.5,40,80" << 12.5 << 40.0 << 80 << none << "#clip=12.5,40,80";
    QTest::newRow("clip to its end, sound off")
        << "#clip=3,0,0" << 3.0 << 0.0 << 0 << none << "#clip=3,0,0";
    // Values equal to the defaults of 0, 0 and 100 produce no clip part when saving.
    QTest::newRow("defaults are not written") << "#clip=0,0,100" << 0.0 << 0.0 << 100 << none << "";
    // Unknown parts, including an empty trailing one, go to moreParts in order. On saving, the
    // clip part comes first and the kept parts follow it.
    QTest::newRow("unknown parts kept after the clip")
        << "#caption=Beach#clip=1,2,50#" << 1.0 << 2.0 << 50 << QStringList{"caption=Beach", ""}
        << "#clip=1,2,50#caption=Beach#";
    QTest::newRow("empty seventh part kept") << "#" << 0.0 << 0.0 << 100 << QStringList{""} << "#";
    // A clip part with two values, an end before the start, a negative start, a volume over 100 or
    // non-numbers is dropped entirely. The defaults apply and nothing is written back.
    QTest::newRow("two values: left out") << "#clip=1,2" << 0.0 << 0.0 << 100 << none << "";
    QTest::newRow("end before start: left out")
        << "#clip=5,4,100" << 0.0 << 0.0 << 100 << none << "";
    QTest::newRow("negative start: left out")
        << "#clip=-1,4,100" << 0.0 << 0.0 << 100 << none << "";
    QTest::newRow("volume over 100: left out")
        << "#clip=0,4,101" << 0.0 << 0.0 << 100 << none << "";
    QTest::newRow("not numbers: left out") << "#clip=a,b,c" << 0.0 << 0.0 << 100 << none << "";
    // The key is case-sensitive, so "CLIP=" is kept as an unknown part.
    QTest::newRow("key in another case: not a clip")
        << "#CLIP=1,2,3" << 0.0 << 0.0 << 100 << QStringList{"CLIP=1,2,3"} << "#CLIP=1,2,3";
}

void SlideshowFileTest::slotExtras() {
    QFETCH(QString, extras);
    QFETCH(QStringList, kept);
    QFETCH(QString, written);
    const QByteArray head = "2\r\n9,3,3\r\n\r\n";
    // All six fields are filled, so any extra part that shifted them would change one of the
    // compared fields.
    const QString slot = "/p/clip.mp4#40#50, 10, 20#Cut#x#off";
    // plain reads the same line without extras and is the reference for the six fields. The second
    // readBytes overwrites Show.ssh, but plain has already been read by then.
    Slideshow plain, show;
    QCOMPARE(int(readBytes(head + slot.toUtf8() + "\r\n", plain).result),
             int(ReadOutcome::Result::Read));
    QCOMPARE(int(readBytes(head + (slot + extras).toUtf8() + "\r\n", show).result),
             int(ReadOutcome::Result::Read));
    QVERIFY(dialogs_.shown.isEmpty());

    // The slot rules' six parts are the same slot.
    const Slide& read = show.slides.at(0);
    const Slide& six = plain.slides.at(0);
    QCOMPARE(read.Name, six.Name);
    QCOMPARE(read.Time, six.Time);
    QCOMPARE(read.Zoom, six.Zoom);
    QCOMPARE(read.Transition, six.Transition);
    QCOMPARE(read.spare, six.spare);
    QCOMPARE(read.Position, six.Position);
    QTEST(read.clip.start, "start");
    QTEST(read.clip.end, "end");
    QTEST(read.clip.volume, "volume");
    QCOMPARE(read.moreParts, kept);

    QString error;
    QVERIFY(WriteSlideshow(show, dir_->path(), "Again", false, {}, &error));
    // The saved line must be the six fields followed by the "written" column.
    QCOMPARE(ReadBytes(dir_->filePath("Again.ssh")), head + (slot + written).toUtf8() + "\r\n");
    QVERIFY(MatchesItsFile(show, dir_->path(), "Again"));
}

// Clip settings set on slides are written and read back as they were, next to slides
// without any, whose lines stay six parts.
void SlideshowFileTest::clipSettingsRoundTrip() {
    Slideshow show;
    show.slides[0].Name = "/p/a.jpg";
    show.slides[1].Name = "/p/b.mov";
    // Initialised as start, end and volume, the same order as the values after clip=.
    show.slides[1].clip = ClipSettings{0.04, 61.125, 25};
    show.slides[2].Name = "/p/c.webm";
    // Only the volume differs from the defaults, which is enough to write a clip part of 0,0,0.
    show.slides[2].clip.volume = 0;
    QString error;
    QVERIFY(WriteSlideshow(show, dir_->path(), "Clips", false, {}, &error));
    // A slot with clip settings writes its six fields (here name plus five empty ones, so six '#'
    // in a row) before the clip part. Unnamed slots after the third write nothing.
    QCOMPARE(ReadBytes(dir_->filePath("Clips.ssh")),
             QByteArray("2\r\n9,3,3\r\n\r\n/p/a.jpg#####\r\n/p/b.mov######clip=0.04,61.125,25\r\n"
                        "/p/c.webm######clip=0,0,0\r\n"));
    Slideshow read;
    QCOMPARE(int(SetupSlideshow(read, dir_->path(), "Clips", dialogs_).result),
             int(ReadOutcome::Result::Read));
    QCOMPARE(read.slides, show.slides);
}

// A name ending in " (exp)" is read from the .ssh file of the same base name inside a subfolder of
// that name. Relative names become paths in that folder, and a Windows-style path keeps only its
// last part.
void SlideshowFileTest::exportedSlideshowReadsFromItsFolder() {
    QVERIFY(QDir(dir_->path()).mkdir("Trip"));
    QVERIFY(WriteBytes(dir_->filePath("Trip/Trip.ssh"), "2\r\n9,3,3\r\nsong.mp3\r\n"
                                                        "a.jpg#4####Off\r\n"
                                                        "C:\\pics\\b.jpg#####\r\n"));
    Slideshow show;
    const ReadOutcome outcome = SetupSlideshow(show, dir_->path(), "Trip (exp)", dialogs_);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Read));
    QVERIFY(outcome.exported);
    QVERIFY(show.ExportedSlideshow);
    const QString folder = dir_->filePath("Trip");
    QCOMPARE(show.SoundFile, folder + "/song.mp3");
    QCOMPARE(show.slides.at(0).Name, folder + "/a.jpg");
    QCOMPARE(show.slides.at(0).Time, QString("4"));
    QCOMPARE(show.slides.at(0).Position, QString("Off"));
    QCOMPARE(show.slides.at(1).Name, folder + "/b.jpg");

    // Opening a saved slideshow afterwards switches the flag back.
    QVERIFY(WriteBytes(dir_->filePath("Holiday.ssh"), "2\r\n9,3,3\r\n\r\n/p/a.jpg#####\r\n"));
    QVERIFY(!SetupSlideshow(show, dir_->path(), "Holiday", dialogs_).exported);
    QVERIFY(!show.ExportedSlideshow);
    // The plain slideshow's sound line is empty, so the folder-based sound path from the export
    // does not carry over.
    QCOMPARE(show.SoundFile, QString());
}

// Names in an export file keep only their last component, with '/' and '\\' both treated as
// separators, and are placed in the export folder. This applies to the sound line too.
void SlideshowFileTest::exportedNamesStayInTheirFolder() {
    QVERIFY(QDir(dir_->path()).mkdir("Trip"));
    QVERIFY(WriteBytes(dir_->filePath("Trip/Trip.ssh"), "2\r\n9,3,3\r\n../../etc/song.mp3\r\n"
                                                        "../../etc/passwd#####\r\n"
                                                        "a.jpg#####\r\n"
                                                        "sub\\..#####\r\n"
                                                        "c.jpg#####\r\n"));
    Slideshow show;
    const ReadOutcome outcome = SetupSlideshow(show, dir_->path(), "Trip (exp)", dialogs_);
    const QString folder = dir_->filePath("Trip");
    QCOMPARE(show.SoundFile, folder + "/song.mp3");
    QCOMPARE(show.slides.at(0).Name, folder + "/passwd");
    QCOMPARE(show.slides.at(1).Name, folder + "/a.jpg");
    // A name that is ".." after its folders are dropped stops the reading.
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Failed));
    // The two slots read before the ".." name stay in place, the failing slot stays default, and
    // the message quotes the name as written in the file.
    QCOMPARE(outcome.slidesRead, 2);
    QCOMPARE(
        dialogs_.messages(),
        QStringList{ErrorStart + "the file name \"sub\\..\" leads outside the export folder)"});
    QCOMPARE(show.slides.at(2), Slide());
}

// A missing file returns NotFound and leaves the current slots as they were, but the exported flag
// still follows the name. The suffix is matched as "(EXP)" too, and a plain name clears the flag
// again. Each miss shows one message with the name as given.
void SlideshowFileTest::missingSlideshow() {
    Slideshow show;
    show.slides[0].Name = "/p/kept.jpg";
    ReadOutcome outcome = SetupSlideshow(show, dir_->path(), "Gone (EXP)", dialogs_);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::NotFound));
    QVERIFY(outcome.exported);
    QVERIFY(show.ExportedSlideshow);
    QVERIFY(!outcome.listReplaced);
    QCOMPARE(show.slides.at(0).Name, QString("/p/kept.jpg"));

    outcome = SetupSlideshow(show, dir_->path(), "Holiday", dialogs_);
    QCOMPARE(int(outcome.result), int(ReadOutcome::Result::NotFound));
    QVERIFY(!show.ExportedSlideshow);
    QCOMPARE(dialogs_.messages(), (QStringList{"Cannot find slideshow:- Gone (EXP)",
                                               "Cannot find slideshow:- Holiday"}));
    QCOMPARE(show.slides.at(0).Name, QString("/p/kept.jpg"));
}

// A line longer than the bound is refused with its number, whatever ends the lines, and a
// line of 100 MB is refused without being read into memory.
void SlideshowFileTest::longLinesAreRefused_data() {
    // Columns: the lines written before the long name, the name's length in bytes, and the
    // expected failure description.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("nameBytes");
    QTest::addColumn<QString>("failure"); // "" when the file reads
    const QByteArray crLf("2\r\n9,3,3\r\n\r\n/p/a.jpg#####\r\n");
    const qint64 bound = SlideshowText::MaxLineBytes;
    // The name line is the fifth line and consists of the name plus five '#'. So bound - 5 name
    // bytes make a line exactly at the bound, which is accepted, and bound - 4 make it one byte
    // over. The line end is not counted.
    QTest::newRow("slot line at the bound") << crLf << bound - 5 << "";
    QTest::newRow("slot line one byte over")
        << crLf << bound - 4 << QString("line 5 is longer than 65536 bytes");
    QTest::newRow("CR only") << QByteArray("2\r9,3,3\r\r/p/a.jpg#####\r/p/b.jpg#####\r") << bound
                             << QString("line 6 is longer than 65536 bytes");
    QTest::newRow("sound line") << QByteArray("2\n9,3,3\n") << bound + 1
                                << QString("line 3 is longer than 65536 bytes");
    // The read must stop once the bound is passed instead of loading the whole line, which the
    // memory check at the end of the test enforces.
    QTest::newRow("100 MB name") << crLf << qint64(100) * 1024 * 1024
                                 << QString("line 5 is longer than 65536 bytes");
}

void SlideshowFileTest::longLinesAreRefused() {
    QFETCH(QByteArray, head);
    QFETCH(qint64, nameBytes);
    QFETCH(QString, failure);
    {
        QFile file(dir_->filePath("Show.ssh"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head);
        // Written in 1 MiB blocks, the last one shortened, so producing a 100 MB name never holds
        // it in memory at once.
        const QByteArray block(1024 * 1024, 'n');
        for (qint64 left = nameBytes; left > 0; left -= block.size())
            QVERIFY(file.write(block.constData(), qMin<qint64>(left, block.size())) > 0);
        file.write("#####\r\n");
    }
    Slideshow show;
    // growth is the peak after reading minus the value Reset returned, so it measures what reading
    // added. It must stay under 16 MiB even for the 100 MB line.
    const qint64 before = PeakMemory::Reset();
    const ReadOutcome outcome = SetupSlideshow(show, dir_->path(), "Show", dialogs_);
    const qint64 growth = PeakMemory::Peak() - before;
    if (failure.isEmpty()) {
        QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Read));
        // The long name lands in slot 1, after /p/a.jpg, at its full length.
        QCOMPARE(qint64(show.slides.at(1).Name.size()), nameBytes);
    } else {
        QCOMPARE(int(outcome.result), int(ReadOutcome::Result::Failed));
        QCOMPARE(dialogs_.messages(), QStringList{ErrorStart + failure + ")"});
    }
    QVERIFY2(growth < 16 * 1024 * 1024, qPrintable(QString::number(growth)));
}

// A name shown in a message is cut to 200 characters and "…".
void SlideshowFileTest::messagesShowNamesShortened() {
    const QString longName(5000, QLatin1Char('n'));
    Slideshow show;
    SetupSlideshow(show, dir_->path(), longName, dialogs_);
    QCOMPARE(dialogs_.messages(),
             QStringList{"Cannot find slideshow:- " + longName.left(200) + QChar(0x2026)});
    // Cleared between the two reads, so the second comparison sees only the message from the
    // malformed file.
    dialogs_.shown.clear();
    const QByteArray longLine(60000, 'x');
    QVERIFY(WriteBytes(dir_->filePath("Show.ssh"), longLine + "\r\n9,3,3\r\n"));
    SetupSlideshow(show, dir_->path(), "Show", dialogs_);
    QCOMPARE(dialogs_.messages(), QStringList{ErrorStart + "line 1 is not a number: \"" +
                                              QString(200, 'x') + QChar(0x2026) + "\")"});
}

// QTEST_MAIN supplies main and runs the slots. The moc include is needed because a class with
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(SlideshowFileTest)
#include "tst_slideshowfile.moc"
