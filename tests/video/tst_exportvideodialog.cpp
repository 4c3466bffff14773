/*
 * Drives ExportVideoDialog with FakeDialogs in place of real message and file boxes and a
 * FadingSource as the show to encode, then checks what the user would see and what is left on
 * disk. The file and format follow the save box and the format combo; an export runs on a worker
 * while the dialog reports progress and a closing message; an existing file is replaced only after
 * a Yes and gets the user's umask; cancelling removes the partial file; and a missing video module
 * comes back as a message with the dialog left open.
 */
#include "platform/ProgramModules.h"
#include "support/Fakes.h"
#include "video/ExportVideoDialog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// A show of the given length whose frames darken with time.
class FadingSource final : public FrameSource {
public:
    explicit FadingSource(double length) : length_(length) {}
    double duration() override { return length_; }
    // Green falls from 200 at t = 0 to 100 at half the length and 0 at the end, so frames at
    // different times differ and a wrong timestamp shows in the picture.
    void composeFrame(double t, QImage& frame) override {
        frame.fill(QColor(200, int(200 * (1.0 - t / length_)), 60));
    }
    QVector<TrackCue> soundCues() override { return {}; }
    QString endReason() const override { return {}; }

private:
    double length_;
};

FrameSourceFactory Fading(double length) {
    // The factory ignores the frame size it is given; each call makes a fresh source of the same
    // length.
    return [length](QSize) { return std::make_unique<FadingSource>(length); };
}

QStringList FilesIn(const QString& folder) {
    // Hidden files are listed too, so a leftover partial or temporary file is seen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class ExportVideoDialogTest : public QObject {
    Q_OBJECT

private slots:
    void fileFollowsFormat_data();
    void fileFollowsFormat();
    void exportsAndReports();
    void cancelLeavesNoFile();
    void existingFileIsReplacedOnlyWhenAllowed_data();
    void existingFileIsReplacedOnlyWhenAllowed();
    void withoutTheVideoModuleTheFailureIsShown();
};

void ExportVideoDialogTest::fileFollowsFormat_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    // Format 0 is MP4 and 1 WebM, the index of the format combo; an empty choice, as from a
    // cancelled save box, keeps the starting file.
    QTest::newRow("no extension") << "/videos/trip"
                                  << "/videos/trip.mp4" << 0;
    QTest::newRow("webm chosen") << "/videos/trip.webm"
                                 << "/videos/trip.webm" << 1;
    QTest::newRow("cancelled") << ""
                               << "/videos/Slideshow.mp4" << 0;
}

void ExportVideoDialogTest::fileFollowsFormat() {
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(int, format);
    FakeDialogs dialogs;
    dialogs.saveFiles << chosen;
    ExportVideoDialog dialog(dialogs, Fading(1.0), QString(), QSize(1023, 768),
                             QStringLiteral("/videos/Slideshow.mp4"));
    // The first offered size is the show's size with the width made even: 1023 becomes 1022.
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbVideoSize"))->itemData(0).toSize(),
             QSize(1022, 768));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnVideoFile")),
                      Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, QStringLiteral("saveFile"));
    QCOMPARE(dialog.file(), file);
    QCOMPARE(int(dialog.chosenFormat()), format);
    // Switching the format switches the extension.
    dialog.findChild<QComboBox*>(QStringLiteral("cmbVideoFormat"))->setCurrentIndex(1 - format);
    QVERIFY(dialog.file().endsWith(format == 0 ? QStringLiteral(".webm") : QStringLiteral(".mp4")));
}

void ExportVideoDialogTest::exportsAndReports() {
    QTemporaryDir folder;
    FakeDialogs dialogs;
    const QString target = folder.filePath(QStringLiteral("show.webm"));
    ExportVideoDialog dialog(dialogs, Fading(1.0), QString(), QSize(160, 120), target);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnVideoExport")),
                      Qt::LeftButton);
    // The format is locked while the worker runs.
    QVERIFY(!dialog.findChild<QComboBox*>(QStringLiteral("cmbVideoFormat"))->isEnabled());
    // The dialog's only message arrives when the worker finishes; 60 seconds allows for slow
    // encoders.
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs.shown.isEmpty(), 60000);
    QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Video written: ") + target});
    // Progress runs on a scale of 0 to 1000 and ends full.
    QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("progressVideo"))->value(), 1000);
    // Only the target is left: no temporary or partial file beside it.
    QCOMPARE(FilesIn(folder.path()), QStringList{QStringLiteral("show.webm")});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void ExportVideoDialogTest::existingFileIsReplacedOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("kept") << false;
    QTest::newRow("replaced") << true;
}

// An earlier video of the same name is replaced only after asking; the new one gets the
// permissions of any file the user creates (umask), not the temporary file's private ones.
void ExportVideoDialogTest::existingFileIsReplacedOnlyWhenAllowed() {
    QFETCH(bool, replace);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Holiday.webm"));
    {
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier video");
    }
    FakeDialogs dialogs;
    // The answer is queued before the click; FakeDialogs gives it to the Yes/No question about
    // replacing.
    dialogs.answers << (replace ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    // The expected mode 0640 below is what umask 027 leaves of read and write for all (0666).
    const mode_t userMask = ::umask(027);
    ExportVideoDialog dialog(dialogs, Fading(0.5), QString(), QSize(160, 120), target);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnVideoExport")),
                      Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().buttons, Dialogs::Buttons::YesNo);
    QVERIFY(dialogs.shown.first().text.startsWith(target + " already exists."));
    // Only the replace case exports; the second box is its closing message, and the umask has to
    // stay set until then.
    if (replace)
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 2, 60000);
    ::umask(userMask);
    // Either way exactly one file remains, the earlier one or its replacement.
    QCOMPARE(FilesIn(folder.path()), QStringList{QStringLiteral("Holiday.webm")});
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll() == "the earlier video", !replace);
    if (replace) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
    }
}

void ExportVideoDialogTest::cancelLeavesNoFile() {
    QTemporaryDir folder;
    FakeDialogs dialogs;
    const QString target = folder.filePath(QStringLiteral("long.mp4"));
    // Ten minutes of show keeps the export running long enough to cancel it partway.
    ExportVideoDialog dialog(dialogs, Fading(600.0), QString(), QSize(160, 120), target);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnVideoExport")),
                      Qt::LeftButton);
    auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("progressVideo"));
    // Waiting for progress makes sure the worker has started writing before the cancel.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 30000);
    // The time left is shown once a second of pace is known.
    auto* timeLeft = dialog.findChild<QLabel*>(QStringLiteral("lblVideoTimeLeft"));
    QTRY_VERIFY_WITH_TIMEOUT(timeLeft->text().endsWith(QStringLiteral(" left")), 15000);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnVideoCancel")),
                      Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // The worker removes its partial file as soon as it sees the cancel.
    QTRY_COMPARE_WITH_TIMEOUT(FilesIn(folder.path()), QStringList(), 10000);
    // A cancel shows no message.
    QVERIFY(dialogs.shown.isEmpty());
}

// The failure comes back from the worker as a message; the dialog stays open for another try.
void ExportVideoDialogTest::withoutTheVideoModuleTheFailureIsShown() {
    QTemporaryDir folder;
    FakeDialogs dialogs;
    const QString target = folder.filePath(QStringLiteral("show.mp4"));
    ExportVideoDialog dialog(dialogs, Fading(1.0), QString(), QSize(160, 120), target);
    dialog.show();
    // Pointing the module folder at the empty temporary folder makes loading the video module
    // fail; ignoreMessage has to expect the warning before the click that causes it.
    ProgramModules::SetFolders({folder.path()});
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^The video export module cannot be loaded: "));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnVideoExport")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs.shown.isEmpty(), 30000);
    // Restored before the checks, since a failing QCOMPARE returns at once and would otherwise
    // leave later tests without the module.
    ProgramModules::SetFolders({QStringLiteral(ORRISDECK_PROGRAM_DIR)});
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY2(dialogs.messages().first().startsWith(
                 QStringLiteral("The video cannot be written: the video export module cannot "
                                "be loaded (orrisdeck_videocodec.so not found in ")),
             qPrintable(dialogs.messages().first()));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findChild<QComboBox*>(QStringLiteral("cmbVideoFormat"))->isEnabled());
    // Nothing was created in the folder.
    QCOMPARE(FilesIn(folder.path()), QStringList());
}

QTEST_MAIN(ExportVideoDialogTest)
#include "tst_exportvideodialog.moc"
