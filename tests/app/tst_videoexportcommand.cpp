/*
 * Tests the command-line video export in three ways. The --export-video arguments are parsed into
 * size, frame rate and an error text. The built program runs as a child process, and its exit
 * code, error output and leftover files are checked. The name File, "Export video…" proposes is
 * checked too. initTestCase builds one temporary tree for all slots: saved, exported,
 * missing-picture and damaged-picture slideshows, a lone copy of the program, and a settings file
 * pointing ssaddr at the slideshows.
 */
#include "app/VideoExportCommand.h"
#include "app/VideoExportMenu.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A picture file of the given colour.
bool WritePicture(const QString& path, QColor colour) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    // save picks the format from the extension and returns false if the file cannot be written.
    return picture.save(path);
}

// A slideshow file whose slides are the given lines (Name#Time#Zoom#Transition#spare#Position).
bool WriteShow(const QString& path, const QStringList& slides) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Each slide line ends with CRLF, the last one too; the result is false if nothing was
    // written.
    const QString text = QStringLiteral("2\r\n9,3,3\r\n\r\n") +
                         slides.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return file.write(text.toUtf8()) > 0;
}

} // namespace

class VideoExportCommandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void exitCodes_data();
    void exitCodes();
    void menuOffersTheSlideshowsName_data();
    void menuOffersTheSlideshowsName();

private:
    // Shared by every slot and filled once in initTestCase.
    QTemporaryDir dir_;
};

void VideoExportCommandTest::initTestCase() {
    QVERIFY(dir_.isValid());
    QDir root(dir_.path());
    QVERIFY(root.mkpath(QStringLiteral("shows/Trip")));
    QVERIFY(root.mkpath(QStringLiteral("config/Quenneth")));
    QVERIFY(root.mkpath(QStringLiteral("out")));
    const QString red = dir_.filePath(QStringLiteral("red.png"));
    QVERIFY(WritePicture(red, Qt::red));
    QVERIFY(WritePicture(dir_.filePath(QStringLiteral("shows/Trip/blue.png")), Qt::blue));
    QVERIFY(WriteShow(dir_.filePath(QStringLiteral("shows/One.ssh")),
                      {red + QStringLiteral("#1####")}));
    QVERIFY(WriteShow(dir_.filePath(QStringLiteral("shows/Trip/Trip.ssh")),
                      {QStringLiteral("blue.png#1####")}));
    QVERIFY(WriteShow(dir_.filePath(QStringLiteral("shows/Gone.ssh")),
                      {dir_.filePath(QStringLiteral("gone.png")) + QStringLiteral("#1####")}));
    // A damaged picture after a good one: the show, and the video, end there.
    QVERIFY(WriteBytes(dir_.filePath(QStringLiteral("damaged.jpg")), QByteArray(3000, '\x5a')));
    QVERIFY(WriteShow(dir_.filePath(QStringLiteral("shows/Damaged.ssh")),
                      {red + QStringLiteral("#1####"),
                       dir_.filePath(QStringLiteral("damaged.jpg")) + QStringLiteral("#1####")}));
    // A copy of the program in a folder without its modules.
    QVERIFY(root.mkpath(QStringLiteral("alone")));
    // ORRISDECK_PROGRAM_DIR is a macro defined outside this file. The copy runs without the
    // modules that sit beside the built program.
    QVERIFY(QFile::copy(QStringLiteral(ORRISDECK_PROGRAM_DIR "/orrisdeck"),
                        dir_.filePath(QStringLiteral("alone/orrisdeck"))));
    QFile settings(dir_.filePath(QStringLiteral("config/Quenneth/Orrisdeck.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The child reads this file once exitCodes points XDG_CONFIG_HOME at the config folder.
    settings.write("[General]\nssaddr=" + dir_.filePath(QStringLiteral("shows")).toUtf8() + "\n");
}

void VideoExportCommandTest::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("error");
    // After program, flag, slideshow name and file come an optional size and then a rate; with
    // neither, the result is 1920x1080 at 30.
    const QStringList base{QStringLiteral("orrisdeck"), QStringLiteral("--export-video"),
                           QStringLiteral("My show"), QStringLiteral("a.webm")};
    QTest::newRow("defaults") << base << QSize(1920, 1080) << 30 << "";
    QTest::newRow("size and rate")
        << base + QStringList{"1280x720", "60"} << QSize(1280, 720) << 60 << "";
    QTest::newRow("rate only") << base + QStringList{"60"} << QSize(1920, 1080) << 60 << "";
    // An odd width is rejected after parsing, so the size and rate are still compared for this
    // row.
    QTest::newRow("odd size") << base + QStringList{"161x120"} << QSize(161, 120) << 30
                              << "must be even";
    // mid(0, 3) drops the file argument.
    QTest::newRow("no file") << base.mid(0, 3) << QSize(1920, 1080) << 30 << "Usage";
    QTest::newRow("other extension") << QStringList{"o", "--export-video", "x", "a.avi"}
                                     << QSize(1920, 1080) << 30 << ".mp4 or .webm";
    QTest::newRow("not a size") << base + QStringList{"big"} << QSize(1920, 1080) << 30
                                << "Not a size";
    QTest::newRow("rate zero") << base + QStringList{"0"} << QSize(1920, 1080) << 0 << "1 to 120";
}

void VideoExportCommandTest::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QFETCH(int, fps);
    QFETCH(QString, error);
    QVERIFY(IsVideoExportCommand(arguments));
    const VideoExportCommand command = ParseVideoExportCommand(arguments);
    // An empty expected error requires an empty result; otherwise the expected text must appear in
    // the error.
    QVERIFY2(error.isEmpty() ? command.error.isEmpty() : command.error.contains(error),
             qPrintable(command.error));
    // Size and rate are compared only for valid commands and for the two rows whose error is found
    // after the numbers are parsed.
    if (command.error.isEmpty() || error.contains(QStringLiteral("even")) ||
        error.contains(QStringLiteral("120"))) {
        QCOMPARE(command.size, size);
        QCOMPARE(command.fps, fps);
    }
    // Without the flag, the arguments are not an export command.
    QVERIFY(!IsVideoExportCommand({QStringLiteral("orrisdeck"), QStringLiteral("Holiday,a")}));
}

void VideoExportCommandTest::exitCodes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("programFolder"); // "" for the built program
    QTest::newRow("saved slideshow") << "One"
                                     << "out/one.mp4" << 0 << "Video written" << QString();
    QTest::newRow("exported slideshow") << "Trip (exp)"
                                        << "out/trip.webm" << 0 << "Video written" << QString();
    QTest::newRow("damaged picture ends the video")
        << "Damaged"
        << "out/damaged.mp4" << 0 << "cannot be read" << QString();
    QTest::newRow("no such slideshow")
        << "Nothing"
        << "out/nothing.mp4" << 2 << "Cannot find slideshow:- Nothing" << QString();
    QTest::newRow("first picture missing") << "Gone"
                                           << "out/gone.mp4" << 3 << "not found" << QString();
    QTest::newRow("no such folder") << "One"
                                    << "absent/one.mp4" << 3 << "no such folder" << QString();
    QTest::newRow("bad extension") << "One"
                                   << "out/one.mov" << 1 << ".mp4 or .webm" << QString();
    QTest::newRow("without the video module")
        << "One"
        << "out/alone.mp4" << 3 << "the video export module cannot be loaded"
        << "alone";
}

void VideoExportCommandTest::exitCodes() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, programFolder);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The child gets the private config folder and no display variables, so the export has to run
    // without a window.
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    const QString target = dir_.filePath(file);
    program.start(programFolder.isEmpty()
                      ? QStringLiteral(ORRISDECK_PROGRAM_DIR "/orrisdeck")
                      : dir_.filePath(programFolder + QStringLiteral("/orrisdeck")),
                  {QStringLiteral("--export-video"), name, target, QStringLiteral("160x120")});
    QVERIFY(program.waitForFinished(60000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(errors));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    // The target exists exactly when the exit code is 0.
    QCOMPARE(QFileInfo::exists(target), exitCode == 0);
    // Nothing but finished videos is left in the output folder.
    const QStringList left = QDir(dir_.filePath(QStringLiteral("out")))
                                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : left)
        QVERIFY2(!entry.endsWith(QStringLiteral(".part")), qPrintable(entry));
}

void VideoExportCommandTest::menuOffersTheSlideshowsName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("saved") << "Holiday"
                           << "Holiday.mp4";
    QTest::newRow("exported") << "Trip (exp)"
                              << "Trip.mp4";
    // An empty name and the placeholder both give "Slideshow.mp4", and "(exp)" is dropped from
    // exported names.
    QTest::newRow("new") << ""
                         << "Slideshow.mp4";
    QTest::newRow("placeholder") << "Select slideshow"
                                 << "Slideshow.mp4";
}

// File, "Export video…" offers the open slideshow's name, so that a second slideshow's
// video does not take the first one's name.
void VideoExportCommandTest::menuOffersTheSlideshowsName() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(ProposedVideoFile("/home/u/Videos", name), "/home/u/Videos/" + file);
}

QTEST_GUILESS_MAIN(VideoExportCommandTest)
#include "tst_videoexportcommand.moc"
