// A three-hour sound is analysed as it is decoded: the analysis runs in a child process
// (this program started again with --analyse FILE) whose peak memory is watched while it
// runs and read from the child's own getrusage at its end.
#include "sound/SoundAnalysis.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

constexpr int FileRate = 4000; // a low rate keeps the file small; the decoder resamples it
constexpr double Hours = 3;
constexpr double BeatsPerMinute = 120;
constexpr qint64 MemoryBoundKb = 150 * 1024;

// Writes a mono 16-bit WAV of a click track piece by piece, never holding it whole: a 30 ms
// burst of a decaying 500 Hz tone on every beat over faint noise.
bool WriteLongClickTrack(const QString& path, double seconds) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 frames = qint64(seconds * FileRate);
    const quint32 dataBytes = quint32(frames * 2);
    char header[44] = {};
    std::memcpy(header, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataBytes, header + 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, header + 16);
    qToLittleEndian<quint16>(1, header + 20); // PCM
    qToLittleEndian<quint16>(1, header + 22); // mono
    qToLittleEndian<quint32>(FileRate, header + 24);
    qToLittleEndian<quint32>(FileRate * 2, header + 28);
    qToLittleEndian<quint16>(2, header + 32);
    qToLittleEndian<quint16>(16, header + 34);
    std::memcpy(header + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, header + 40);
    if (file.write(header, sizeof header) != qint64(sizeof header))
        return false;
    const qint64 beat = qint64(std::llround(FileRate * 60 / BeatsPerMinute));
    const qint64 burst = FileRate * 30 / 1000;
    quint32 noise = 1;
    QByteArray piece;
    for (qint64 at = 0; at < frames;) {
        piece.resize(2 * std::min<qint64>(65536, frames - at));
        for (qsizetype i = 0; i < piece.size(); i += 2, ++at) {
            noise = noise * 1664525u + 1013904223u;
            double value = double(int(noise >> 24) - 128); // about -48 dBFS
            const qint64 sinceBeat = at % beat;
            if (sinceBeat < burst) {
                const double t = double(sinceBeat) / FileRate;
                value += 26000 * std::sin(2 * M_PI * 500 * t) * std::exp(-t / 0.008);
            }
            qToLittleEndian<qint16>(qint16(value), piece.data() + i);
        }
        if (file.write(piece) != piece.size())
            return false;
    }
    return file.flush();
}

// The peak resident memory of a running process in KB (VmHWM), -1 when it cannot be read.
qint64 PeakMemoryKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

class TestLongSound : public QObject {
    Q_OBJECT
private slots:
    void threeHoursInBoundedMemory();
};

void TestLongSound::threeHoursInBoundedMemory() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's shadow memory and its quarantine of freed blocks add to the resident
    // size whatever the analysis keeps; the bound is checked by the build without it.
    QSKIP("peak memory is not measurable under AddressSanitizer");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three-hours.wav"));
    const double seconds = Hours * 3600;
    QVERIFY(WriteLongClickTrack(path, seconds));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--analyse"), path});
    QVERIFY(child.waitForStarted());
    // Watched while it runs, so that an analysis that holds the samples is stopped at the
    // bound instead of taking gigabytes.
    qint64 watched = 0;
    while (!child.waitForFinished(100)) {
        watched = std::max(watched, PeakMemoryKb(child.processId()));
        if (watched > MemoryBoundKb) {
            child.kill();
            child.waitForFinished();
            QFAIL(
                qPrintable(QStringLiteral("the analysis took %1 MB, stopped").arg(watched / 1024)));
        }
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(figures.size(), 3);
    const double analysedSeconds = figures.at(0).toDouble();
    const qint64 beats = figures.at(1).toLongLong();
    const qint64 peakKb = figures.at(2).toLongLong();
    QVERIFY2(peakKb > 0 && peakKb <= MemoryBoundKb,
             qPrintable(QStringLiteral("peak memory %1 MB").arg(peakKb / 1024)));
    QVERIFY2(std::abs(analysedSeconds - seconds) < 0.1, figures.at(0).constData());
    // Every beat of the three hours is found, but for the tracker's first few.
    const qint64 expected = qint64(seconds * BeatsPerMinute / 60);
    QVERIFY2(beats >= expected - 10 && beats <= expected + 1, figures.at(1).constData());
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--analyse") == 0) {
        QCoreApplication app(argc, argv);
        const SoundAnalysis analysis = AnalyseSoundFile(QString::fromLocal8Bit(argv[2]));
        if (!analysis.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(analysis.error));
            return 1;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.3f %lld %ld\n", analysis.seconds, (long long)analysis.beats.size(),
                    usage.ru_maxrss);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestLongSound test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_longsound.moc"
