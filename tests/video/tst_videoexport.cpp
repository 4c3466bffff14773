/*
 * Exports a synthetic slide show to real video files and probes them back, checking frame count,
 * frame timing, picture quality, sound sync, and that failures leave no file behind. PatternSource
 * plays the show. It draws each frame purely from its time, size and changeAt. Its cue list seeks
 * the sound at the slide change, so a test can redraw any frame and knows where the sound should
 * land. Export runs VideoExport with a cancel flag that is never set and no progress callback;
 * cancelLeavesNoFile calls run itself to cancel midway. The failure tests write into their own
 * temporary folder and use Leftovers to check that it holds no file afterwards.
 */
#include "VideoProbe.h"
#include "platform/ProgramModules.h"
#include "support/FileSizeLimit.h"
#include "support/WavWriter.h"
#include "video/VideoExport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// A show of two "slides": a soft gradient with a square sliding across it, whose colour
// changes at changeAt, where the sound seeks to soundAt.
class PatternSource final : public FrameSource {
public:
    // Seconds the show lasts, reported by duration; a length of 0 makes the export fail with
    // nothing to show.
    double length = 2.0;
    // Time of the slide change, where the picture colours switch and the sound seeks.
    double changeAt = 1.0;
    // Position in the sound file that playback jumps to at changeAt.
    double soundAt = 0.0;
    // Returned by endReason; it shows up in the failure message or, verbatim, among the result
    // notes.
    QString reason;

    double duration() override { return length; }
    void composeFrame(double t, QImage& frame) override {
        // The size comes from the frame the exporter passes in, and the old content is replaced
        // rather than drawn over.
        frame = Frame(t, frame.size(), changeAt);
    }
    QVector<TrackCue> soundCues() override {
        // Default at 0 followed by a seek, so the track is silent before the change and plays from
        // soundAt after it.
        return {{0.0, TrackCue::Default, 0.0}, {changeAt, TrackCue::Seek, soundAt}};
    }
    QString endReason() const override { return reason; }

    static QImage Frame(double t, QSize size, double changeAt) {
        QImage frame(size, QImage::Format_RGB32);
        // The two slides differ most in red: the gradient starts at red 30 on the first and 230 on
        // the second, which clickLandsOnItsSlideChange uses to find the change.
        const bool second = t >= changeAt;
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, second ? QColor(230, 150, 40) : QColor(30, 60, 170));
        gradient.setColorAt(1, second ? QColor(120, 40, 20) : QColor(20, 160, 120));
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), gradient);
        // The square moves in whole steps of the 2 x 2 colour blocks of the video, so that
        // what is measured is the encoding and not the halved colour resolution.
        const int side = size.height() / 3 & ~1;
        // For 160 x 120, side is 40 (& binds after /), and x moves 2 px every 1/20 s, wrapping
        // after 60 steps, so x runs 0 to 118 and the square stays inside the frame.
        const int x = 2 * (int(t * 20.0) % ((size.width() - side) / 2));
        // The square starts at y = side, so pixel (2, 2) is always gradient and never square.
        painter.fillRect(QRect(x, side, side, side), QColor(240, 240, 230));
        return frame;
    }
};

FrameSourceFactory Factory(const PatternSource& pattern) {
    // The lambda holds its own copy of pattern and copies it again for each source, so the factory
    // does not depend on the caller's object; the size argument is unused because composeFrame
    // takes the size from the frame.
    return [pattern](QSize) { return std::make_unique<PatternSource>(pattern); };
}

VideoExportResult Export(const VideoExportRequest& request, const PatternSource& pattern) {
    // Never set, so the export runs to its end or fails; the empty callback means no progress
    // reports.
    std::atomic<bool> cancel{false};
    return VideoExport(request, Factory(pattern)).run(cancel, {});
}

} // namespace

class VideoExportTest : public QObject {
    Q_OBJECT

private slots:
    void framesMatchTheShow_data();
    void framesMatchTheShow();
    void clickLandsOnItsSlideChange_data();
    void clickLandsOnItsSlideChange();

    void cancelLeavesNoFile();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void withoutTheVideoModuleTheExportFails();
    void undecodableSoundGivesSilentVideo_data();
    void undecodableSoundGivesSilentVideo();
    void fullDiskLeavesNoFile_data();
    void fullDiskLeavesNoFile();

private:
    // Shared by the data-driven tests of this object; everything written into it is removed with
    // it.
    QTemporaryDir dir_;
};

void VideoExportTest::framesMatchTheShow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fps");
    QTest::addColumn<double>("length");
    QTest::newRow("mp4 30") << "show.mp4" << 30 << 2.0;
    QTest::newRow("webm 60") << "show.webm" << 60 << 1.25;
    // 1.01 s at 30 fps is 30.3 frames' worth of show, and the last partial frame still counts,
    // giving 31.
    QTest::newRow("mp4 length between frames") << "odd.mp4" << 30 << 1.01;
}

void VideoExportTest::framesMatchTheShow() {
    QFETCH(QString, name);
    QFETCH(int, fps);
    QFETCH(double, length);
    VideoExportRequest request;
    request.file = dir_.filePath(name);
    QVERIFY(VideoFormatOfFile(request.file, &request.format));
    request.size = QSize(160, 120);
    request.fps = fps;
    PatternSource pattern;
    pattern.length = length;
    pattern.changeAt = length / 2;
    const VideoExportResult result = Export(request, pattern);
    QVERIFY2(result.outcome == VideoExportResult::Outcome::Complete, qPrintable(result.error));
    // A partial frame counts as a whole one: 2.0 s at 30 gives 60 and 1.25 s at 60 gives 75. The
    // 1e-6 stops a product that floating point puts just above a whole number from adding a frame.
    const qint64 expected = qint64(std::ceil(length * fps - 1e-6));
    QCOMPARE(result.frames, expected);

    const ProbedVideo video = ProbeVideo(request.file);
    QVERIFY2(video.ok, qPrintable(video.error));
    QCOMPARE(video.frames.size(), expected);
    // First, a third, the middle and the last frame; with 60 frames the middle one, frame 30 at
    // 1.0 s, is the first frame of the second slide.
    for (qsizetype i : {qsizetype(0), expected / 3, expected / 2, expected - 1}) {
        const ProbedFrame& frame = video.frames.at(i);
        // Frame i must be stamped at i / fps to within 1 ms.
        QVERIFY2(std::abs(frame.time - double(i) / fps) < 0.001,
                 qPrintable(QStringLiteral("frame %1 at %2").arg(i).arg(frame.time)));
        const QImage meant = PatternSource::Frame(double(i) / fps, request.size, pattern.changeAt);
        // Compares the decoded frame with the same frame drawn again from its time, so the 40 dB
        // floor measures only what encoding lost.
        const double psnr = Psnr(meant, frame.image);
        qInfo("frame %d: %.1f dB", int(i), psnr);
        QVERIFY2(psnr >= 40.0, qPrintable(QStringLiteral("frame %1: %2 dB").arg(i).arg(psnr)));
    }
}

void VideoExportTest::clickLandsOnItsSlideChange_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("mp4") << "click.mp4";
    QTest::newRow("webm") << "click.webm";
}

void VideoExportTest::clickLandsOnItsSlideChange() {
    QFETCH(QString, name);
    WavTone tone;
    tone.sampleRate = 44100;
    tone.amplitude = 0.0;
    // Zero amplitude leaves the file silent except for one click at 3.0 s, so the click marks that
    // file position.
    tone.clickSeconds = {3.0};
    const QString wav = dir_.filePath(QStringLiteral("click.wav"));
    QVERIFY(WriteWavFile(wav, 5.0, tone));

    VideoExportRequest request;
    request.file = dir_.filePath(name);
    QVERIFY(VideoFormatOfFile(request.file, &request.format));
    request.size = QSize(160, 120);
    request.fps = 30;
    request.soundFile = wav;
    PatternSource pattern;
    pattern.length = 2.0;
    pattern.changeAt = 1.0;
    // At the change at 1.0 s the sound jumps to 3.0 s, so the click should be heard at 1.0 s in
    // the video.
    pattern.soundAt = 3.0;
    const VideoExportResult result = Export(request, pattern);
    QVERIFY2(result.outcome == VideoExportResult::Outcome::Complete, qPrintable(result.error));

    const ProbedVideo video = ProbeVideo(request.file);
    QVERIFY2(video.ok, qPrintable(video.error));
    // The first frame of the second slide and the click.
    double change = -1.0;
    for (const ProbedFrame& frame : video.frames) {
        // Red above 150 at the top-left corner happens only on the second slide (230 there, 30
        // before), so this finds the first frame after the change.
        if (qRed(frame.image.pixel(2, 2)) > 150) {
            change = frame.time;
            break;
        }
    }
    // Frame 0 shows the first slide, so a found change is after 0, and -1 means none was found.
    QVERIFY(change > 0.0);
    const double click = video.firstSoundAbove(4000);
    QVERIFY(click > 0.0);
    qInfo("slide change %.4f s, click %.4f s", change, click);
    // Picture and sound must agree within 2 ms, well under one frame at 30 fps (about 33 ms).
    QVERIFY2(std::abs(click - change) <= 0.002,
             qPrintable(QStringLiteral("click %1 s, slide change %2 s").arg(click).arg(change)));
}

// Names in folder other than the given ones: leftovers of an export.
static QStringList Leftovers(const QString& folder, const QStringList& known = {}) {
    // Hidden files are listed too, so a dot-named partial file counts as a leftover; directories
    // are not listed.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : known)
        names.removeAll(name);
    return names;
}

void VideoExportTest::cancelLeavesNoFile() {
    QTemporaryDir folder;
    VideoExportRequest request;
    request.file = folder.filePath(QStringLiteral("cancelled.mp4"));
    request.size = QSize(160, 120);
    PatternSource pattern;
    // 60 s gives a total of 1800 frames here, as the callback checks, so the export is far from
    // done when it is cancelled.
    pattern.length = 60.0;
    std::atomic<bool> cancel{false};
    qint64 seen = 0;
    const VideoExportResult result =
        VideoExport(request, Factory(pattern)).run(cancel, [&](qint64 done, qint64 total) {
            QCOMPARE(total, qint64(1800));
            seen = done;
            // Setting the flag at frame 10 and then requiring seen to stay 10 means no progress is
            // reported after the flag is set.
            if (done == 10)
                cancel = true;
        });
    QCOMPARE(int(result.outcome), int(VideoExportResult::Outcome::Cancelled));
    QCOMPARE(seen, qint64(10));
    // The cancelled export must not leave its partial file.
    QCOMPARE(Leftovers(folder.path()), QStringList());
}

void VideoExportTest::failuresLeaveNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such folder") << "missing/show.mp4" << 1.0 << "no such folder";
    // folder.webm is created as a directory in every row, so this target names a folder; Leftovers
    // ignores it because it lists only files.
    QTest::newRow("name of a folder") << "folder.webm" << 1.0 << "cannot be saved";
    // A zero-length show fails, and the error carries endReason after the text nothing to show.
    QTest::newRow("nothing to show")
        << "empty.mp4" << 0.0 << "nothing to show: first picture missing";
}

void VideoExportTest::failuresLeaveNoFile() {
    QFETCH(QString, target);
    QFETCH(double, length);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.webm")));
    VideoExportRequest request;
    request.file = folder.filePath(target);
    // The format comes from the file name, so this succeeds even when the folder is missing.
    QVERIFY(VideoFormatOfFile(request.file, &request.format));
    request.size = QSize(160, 120);
    PatternSource pattern;
    pattern.length = length;
    pattern.reason = QStringLiteral("first picture missing");
    const VideoExportResult result = Export(request, pattern);
    QCOMPARE(int(result.outcome), int(VideoExportResult::Outcome::Failed));
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    QCOMPARE(Leftovers(folder.path()), QStringList());
}

void VideoExportTest::withoutTheVideoModuleTheExportFails() {
    QTemporaryDir folder;
    VideoExportRequest request;
    request.file = folder.filePath(QStringLiteral("show.mp4"));
    request.size = QSize(160, 120);
    PatternSource pattern;
    // Points the module lookup at an empty folder so the codec module cannot be found.
    ProgramModules::SetFolders({folder.path()});
    // The load failure is also logged as a warning; declaring it keeps it out of the test log, and
    // the test fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^The video export module cannot be loaded: "));
    const VideoExportResult result = Export(request, pattern);
    // Restored before any check, because a failing QCOMPARE returns at once and would leave later
    // tests looking in the empty folder.
    ProgramModules::SetFolders({QStringLiteral(ORRISDECK_PROGRAM_DIR)});
    QCOMPARE(int(result.outcome), int(VideoExportResult::Outcome::Failed));
    QVERIFY2(result.error.startsWith(QStringLiteral("The video cannot be written: the video "
                                                    "export module cannot be loaded (")),
             qPrintable(result.error));
    // The error names the module file that was looked for.
    QVERIFY2(result.error.contains(QStringLiteral("orrisdeck_videocodec.so not found")),
             qPrintable(result.error));
    QCOMPARE(Leftovers(folder.path()), QStringList());
}

// A sound that cannot be decoded, or is not a file at all (a named pipe would block the
// decoder), leaves the video silent with a note saying why, in one sentence.
void VideoExportTest::undecodableSoundGivesSilentVideo_data() {
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("note");
    QTest::newRow("broken") << false << "cannot be decoded";
    QTest::newRow("named pipe") << true << "broken.mp3 is not a file.";
}

void VideoExportTest::undecodableSoundGivesSilentVideo() {
    QFETCH(bool, pipe);
    QFETCH(QString, note);
    QTemporaryDir folder;
    const QString sound = folder.filePath(QStringLiteral("broken.mp3"));
    if (pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(sound).constData(), 0600), 0);
    } else {
        QFile file(sound);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' are not a sound the decoder can read.
        file.write(QByteArray(4096, 'x'));
    }
    VideoExportRequest request;
    request.file = folder.filePath(QStringLiteral("quiet.mp4"));
    request.size = QSize(160, 120);
    request.soundFile = sound;
    PatternSource pattern;
    pattern.length = 1.0;
    pattern.reason = QStringLiteral("The show ends at slot 3: picture missing.");
    const VideoExportResult result = Export(request, pattern);
    QVERIFY2(result.outcome == VideoExportResult::Outcome::Complete, qPrintable(result.error));
    // One note about the sound, then the show's end reason, in that order.
    QCOMPARE(result.notes.size(), 2);
    QVERIFY2(result.notes.at(0).contains(note), qPrintable(result.notes.at(0)));
    // The note must not contain '..', the mark of a sentence that already ended in a full stop
    // getting a second one.
    QVERIFY2(!result.notes.at(0).contains(".."), qPrintable(result.notes.at(0)));
    QCOMPARE(result.notes.at(1), pattern.reason);
    const ProbedVideo video = ProbeVideo(request.file);
    QVERIFY2(video.ok, qPrintable(video.error));
    // The video still carries a sound track, but nothing in it rises above 100, so it is silence.
    QVERIFY(!video.soundPieces.isEmpty());
    QCOMPARE(video.firstSoundAbove(100), -1.0);
}

void VideoExportTest::fullDiskLeavesNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("mp4") << "full.mp4";
    QTest::newRow("webm") << "full.webm";
}

void VideoExportTest::fullDiskLeavesNoFile() {
    QFETCH(QString, name);
    QTemporaryDir folder;
    VideoExportRequest request;
    request.file = folder.filePath(name);
    QVERIFY(VideoFormatOfFile(request.file, &request.format));
    request.size = QSize(160, 120);
    PatternSource pattern;
    pattern.length = 2.0;
    // Declared outside the block so it outlives the limit, which is lifted at the block's end,
    // before the checks and the later tests.
    VideoExportResult result;
    {
        // Writing stops after 4 kB, as on a full disk or at a quota.
        const FileSizeLimit limit(4096);
        // If the limit could not be set, the export would not be stopped and the test would prove
        // nothing.
        QVERIFY(limit.active());
        result = Export(request, pattern);
    }
    QCOMPARE(int(result.outcome), int(VideoExportResult::Outcome::Failed));
    QVERIFY2(result.error.startsWith(QStringLiteral("The video cannot be written")),
             qPrintable(result.error));
    // The partly written file is removed even though the write failed.
    QCOMPARE(Leftovers(folder.path()), QStringList());
}

QTEST_GUILESS_MAIN(VideoExportTest)
#include "tst_videoexport.moc"
