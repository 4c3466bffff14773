// Every file the program writes, written where the system refuses part of it (a full disk,
// a quota): the failure is reported with the system's reason, the file that was there
// before stays byte for byte, and nothing cut short or temporary is left behind.
//
// Each writer runs in a child process whose file-size limit stops it at a chosen byte;
// SIGXFSZ is ignored there, as in the program, so the refused write fails with EFBIG
// exactly where a full disk fails with ENOSPC.
#include "document/SlideshowSaver.h"
#include "pictures/RotateJpeg.h"
#include "pictures/ThumbnailCache.h"
#include "support/Fakes.h"
#include "support/NoisePicture.h"
#include "support/TestFiles.h"
#include "video/VideoExport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    bool written = false;
    QString message; // what the user is told; "" for a writer that tells nothing
};

using Writer = std::function<Outcome()>;

// Runs writer in a child process whose files may grow to limit bytes at most.
Outcome RunInChild(const Writer& writer, rlim_t limit) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited{};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = limit;
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            ::_exit(2);
        const Outcome outcome = writer();
        const QByteArray report = (outcome.written ? "1" : "0") + outcome.message.toUtf8();
        qint64 sent = 0;
        while (sent < report.size()) {
            const ssize_t count =
                ::write(channel[1], report.constData() + sent, size_t(report.size() - sent));
            if (count <= 0)
                ::_exit(3);
            sent += count;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // A writer that hangs instead of failing is a fault too: it gets a minute.
    QByteArray report;
    char buffer[4096];
    pollfd readable{channel[0], POLLIN, 0};
    bool hung = false;
    for (;;) {
        if (::poll(&readable, 1, 60000) <= 0) {
            hung = true;
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        report.append(buffer, int(count));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung)
        return {false, QStringLiteral("the writer did not finish")};
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.isEmpty())
        return {false, QStringLiteral("the child process failed (status %1)").arg(status)};
    return {report.at(0) == '1', QString::fromUtf8(report.mid(1))};
}

// The size of the largest file that is new or changed in after.
qint64 LargestWritten(const QMap<QString, QByteArray>& before,
                      const QMap<QString, QByteArray>& after) {
    qint64 largest = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            largest = std::max<qint64>(largest, it.value().size());
    }
    return largest;
}

QByteArray JpegBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// A show of noise, new in every frame, so that the video is large enough to be cut.
class NoiseShow final : public FrameSource {
public:
    double duration() override { return 1.0; }
    void composeFrame(double t, QImage& frame) override {
        frame = NoisePicture(frame.size(), quint32(t * 1000));
    }
    QVector<TrackCue> soundCues() override { return {}; }
    QString endReason() const override { return {}; }
};

QString Joined(const FakeDialogs& dialogs) {
    return dialogs.messages().join(QLatin1Char('\n'));
}

// Puts the earlier files of a writer into folder and returns the writer that replaces them.
Writer Prepare(const QString& kind, const QString& folder) {
    const QString shows = folder + QStringLiteral("/shows");
    QDir().mkpath(shows);
    if (kind == QLatin1String("slideshow")) {
        // A slideshow of 500 slides saved over one of 20.
        Slideshow earlier;
        earlier.slides.resize(20);
        for (int i = 0; i < 20; ++i)
            earlier.slides[i].Name = QStringLiteral("/photos/earlier-%1.jpg").arg(i);
        FakeDialogs quiet;
        SlideshowSaver(quiet, {}, {}).SaveSlideshow(earlier, shows, QStringLiteral("Trip"), false);
        return [shows] {
            Slideshow show;
            show.slides.resize(500);
            for (int i = 0; i < 500; ++i) {
                show.slides[i].Name = QStringLiteral("/home/user/Pictures/2026/holiday-%1.jpg")
                                          .arg(i, 4, 10, QLatin1Char('0'));
                show.slides[i].Time = QStringLiteral("4.5");
                show.slides[i].Transition = QStringLiteral("Fade");
            }
            FakeDialogs dialogs;
            const SaveOutcome outcome =
                SlideshowSaver(dialogs, {}, {}).SaveSlideshow(show, shows, "Trip", false);
            return Outcome{outcome.written, Joined(dialogs)};
        };
    }
    if (kind == QLatin1String("export")) {
        // An export over an earlier one: the pictures, the sound and the slideshow file.
        const QString earlier = shows + QStringLiteral("/Trip");
        QDir().mkpath(earlier);
        WriteBytes(earlier + QStringLiteral("/Trip.ssh"), "2\r\n9,3,3\r\n\r\nold.jpg#####\r\n");
        WriteBytes(earlier + QStringLiteral("/old.jpg"), "the earlier picture");
        QDir().mkpath(folder + QStringLiteral("/photos"));
        const QString big = folder + QStringLiteral("/photos/big.jpg");
        WriteBytes(big, JpegBytes(NoisePicture(QSize(256, 192), 7)));
        const QString small = folder + QStringLiteral("/photos/small.jpg");
        WriteBytes(small, JpegBytes(NoisePicture(QSize(32, 32), 8)));
        const QString sound = folder + QStringLiteral("/photos/song.wav");
        WriteBytes(sound, QByteArray(20000, 's'));
        return [shows, big, small, sound] {
            Slideshow show;
            show.slides[0].Name = small;
            show.slides[1].Name = big;
            show.SoundFile = sound;
            FakeDialogs dialogs;
            const SaveOutcome outcome =
                SlideshowSaver(dialogs, {}, {}).SaveSlideshow(show, shows, "Trip", true);
            return Outcome{outcome.written, Joined(dialogs)};
        };
    }
    if (kind == QLatin1String("thumbnail")) {
        // A shared thumbnail made again over its earlier entry.
        const QString picture = folder + QStringLiteral("/photos/p.jpg");
        QDir().mkpath(folder + QStringLiteral("/photos"));
        WriteBytes(picture, "a picture");
        const QString root = folder + QStringLiteral("/cache");
        ThumbnailCache(root).write(picture, 1000, ThumbnailCache::SizeClass::Large,
                                   NoisePicture(QSize(64, 64), 1), QSize(640, 640));
        return [root, picture] {
            const bool written =
                ThumbnailCache(root).write(picture, 1000, ThumbnailCache::SizeClass::Large,
                                           NoisePicture(QSize(200, 200), 2), QSize(2000, 2000));
            return Outcome{written, QString()};
        };
    }
    if (kind == QLatin1String("turn")) {
        // A lossless quarter turn of a JPEG in its file.
        const QString picture = folder + QStringLiteral("/photos/p.jpg");
        QDir().mkpath(folder + QStringLiteral("/photos"));
        WriteBytes(picture, JpegBytes(NoisePicture(QSize(256, 192), 3)));
        return [picture] {
            FakeDialogs dialogs;
            const QByteArray before = ReadBytes(picture);
            RotateJPEG(picture, dialogs);
            return Outcome{ReadBytes(picture) != before, Joined(dialogs)};
        };
    }
    // A video exported over an earlier one of the same name.
    const QString video = folder + QStringLiteral("/show.mp4");
    WriteBytes(video, "the earlier video");
    return [video] {
        VideoExportRequest request;
        request.file = video;
        request.size = QSize(320, 240);
        VideoExport exporter(request, [](QSize) { return std::make_unique<NoiseShow>(); });
        const std::atomic<bool> cancel{false};
        const VideoExportResult result = exporter.run(cancel, {});
        return Outcome{result.outcome == VideoExportResult::Outcome::Complete, result.error};
    };
}

} // namespace

class RefusedWritesTest : public QObject {
    Q_OBJECT

private slots:
    void refusedWriteKeepsTheEarlierFile_data();
    void refusedWriteKeepsTheEarlierFile();
};

void RefusedWritesTest::refusedWriteKeepsTheEarlierFile_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("reported"); // the writer tells the user
    const QList<QPair<QString, bool>> writers = {{"slideshow", true},
                                                 {"export", true},
                                                 {"thumbnail", false},
                                                 {"turn", true},
                                                 {"video", true}};
    for (const auto& [writer, reported] : writers) {
        for (const char* point : {"inside the first write", "in the last 16 KB", "one byte short"})
            QTest::addRow("%s, %s", qPrintable(writer), point) << writer << point << reported;
    }
}

void RefusedWritesTest::refusedWriteKeepsTheEarlierFile() {
    QFETCH(QString, writer);
    QFETCH(QString, point);
    QFETCH(bool, reported);

    // A first run without a limit tells how large the largest file written is.
    QTemporaryDir probe;
    const Writer probeWriter = Prepare(writer, probe.path());
    const auto probeBefore = Snapshot(probe.path());
    const Outcome free = RunInChild(probeWriter, RLIM_INFINITY);
    QVERIFY2(free.written, qPrintable(free.message));
    const qint64 size = LargestWritten(probeBefore, Snapshot(probe.path()));
    QVERIFY2(size > 24 * 1024, qPrintable(QString::number(size)));

    const rlim_t limit = point.startsWith("inside")        ? rlim_t(size / 2)
                         : point.startsWith("in the last") ? rlim_t(size - 2573)
                                                           : rlim_t(size - 1);
    QTemporaryDir dir;
    const Writer limitedWriter = Prepare(writer, dir.path());
    const auto before = Snapshot(dir.path());
    const Outcome outcome = RunInChild(limitedWriter, limit);
    QVERIFY2(!outcome.written, qPrintable(outcome.message));
    if (reported)
        QVERIFY2(outcome.message.contains("File too large"), qPrintable(outcome.message));
    QVERIFY(!outcome.message.contains("saved") && !outcome.message.contains("exported"));
    // The earlier files are exactly as they were, with nothing new beside them.
    const auto after = Snapshot(dir.path());
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(after == before);
}

QTEST_MAIN(RefusedWritesTest)
#include "tst_refusedwrites.moc"
