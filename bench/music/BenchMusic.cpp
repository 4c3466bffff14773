// The music's figures (bench/README.md): the processor time of analysing a four-minute song,
// decoding included, the time and peak memory of the analysis against the song's length
// (--lengths), and the longest time the Sound File tab holds up the user-interface
// thread while a slideshow of camera photos and that song are analysed and measured, and
// while "Fit to sound" and "Snap to beats" run, and "Snap to beats" by itself on shows of
// 60, 500 and 1000 slides.
#include "BenchPictures.h"
#include "app/SetupForm.h"
#include "player/TransitionEffects.h"
#include "sound/MusicPace.h"
#include "sound/ShowPacing.h"
#include "sound/SoundAnalysis.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"
#include "support/WavWriter.h"
#include "video/VideoCodecs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of the calling thread alone: the pacing commands run on the window's.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double Median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Four minutes at 120 beats a minute, 48 kHz stereo: a kick on every beat, a hi-hat on
// every half beat, a chord that changes every two bars, and a little noise.
QVector<qint16> Song(double seconds) {
    constexpr int rate = 48000;
    const qint64 frames = qint64(seconds * rate);
    QVector<qint16> samples(frames * 2);
    QRandomGenerator noise(3);
    const double chords[4][3] = {
        {220, 277.2, 329.6}, {196, 246.9, 293.7}, {174.6, 220, 261.6}, {196, 246.9, 329.6}};
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double beat = std::fmod(t, 0.5), half = std::fmod(t, 0.25);
        const double* chord = chords[int(t / 4) % 4];
        double value =
            0.08 * (std::sin(2 * M_PI * chord[0] * t) + std::sin(2 * M_PI * chord[1] * t) +
                    std::sin(2 * M_PI * chord[2] * t));
        value += 0.5 * std::sin(2 * M_PI * 55 * beat) * std::exp(-beat / 0.06);
        value += 0.15 * (noise.generateDouble() - 0.5) * std::exp(-half / 0.015);
        value += 0.01 * (noise.generateDouble() - 0.5);
        const auto sample = qint16(std::clamp(value, -1.0, 1.0) * 32000);
        samples[2 * i] = samples[2 * i + 1] = sample;
    }
    return samples;
}

// The song as an MP3 (what users have); the WAV when no encoder is there.
QString WriteSong(const QTemporaryDir& dir) {
    const QString wav = dir.filePath(QStringLiteral("song.wav"));
    WriteBytes(wav, MakeWavFromSamples(48000, 2, Song(240.0)));
    const QString mp3 = dir.filePath(QStringLiteral("song.mp3"));
    const int code = QProcess::execute(
        QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + wav,
         QStringLiteral("!"), QStringLiteral("wavparse"), QStringLiteral("!"),
         QStringLiteral("audioconvert"), QStringLiteral("!"), QStringLiteral("lamemp3enc"),
         QStringLiteral("bitrate=192"), QStringLiteral("!"), QStringLiteral("filesink"),
         QStringLiteral("location=") + mp3});
    return code == 0 ? mp3 : wav;
}

void MeasureAnalysis(const QString& song, int runs) {
    AnalyseSoundFile(song); // loads the modules and warms the file cache
    QVector<double> processor, elapsed;
    SoundAnalysis analysis;
    for (int run = 0; run < runs; ++run) {
        const double before = ProcessorSeconds();
        QElapsedTimer clock;
        clock.start();
        analysis = AnalyseSoundFile(song);
        elapsed.append(clock.nsecsElapsed() / 1e9);
        processor.append(ProcessorSeconds() - before);
    }
    std::printf("analysis of %s (%.1f s, %lld beats found): median %.3f s processor time, "
                "%.3f s elapsed (target <= 2 s processor time)%s\n",
                qPrintable(QFileInfo(song).fileName()), analysis.seconds,
                (long long)analysis.beats.size(), Median(processor), Median(elapsed),
                analysis.ok() ? "" : qPrintable(QStringLiteral(" - ") + analysis.error));

    // The same without the decoding: the reduction to mono, aubio and the placing.
    DecodedSound sound;
    QString error;
    if (const VideoCodecs* codecs = VideoCodecsModule::Load(&error))
        codecs->decodeSoundFile(song, sound, &error);
    QVector<double> analysing;
    for (int run = 0; run < runs; ++run) {
        const double before = ProcessorSeconds();
        AnalyseSound(sound);
        analysing.append(ProcessorSeconds() - before);
    }
    std::printf("  of which the analysis of the decoded sound: median %.3f s processor time\n",
                Median(analysing));
}

// The song of Song() as a 16-bit mono WAV at 16 kHz, written piece by piece, so that hours of
// it are never held whole (decoded, it is resampled to 48 kHz stereo like any file).
bool WriteLongSong(const QString& path, double seconds) {
    constexpr int rate = 16000;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 frames = qint64(seconds * rate);
    QByteArray header = MakeWavFromSamples(rate, 1, {});
    qToLittleEndian<quint32>(quint32(36 + frames * 2), header.data() + 4);
    qToLittleEndian<quint32>(quint32(frames * 2), header.data() + header.size() - 4);
    file.write(header);
    QRandomGenerator noise(3);
    const double chords[4][3] = {
        {220, 277.2, 329.6}, {196, 246.9, 293.7}, {174.6, 220, 261.6}, {196, 246.9, 329.6}};
    QVector<qint16> piece;
    for (qint64 at = 0; at < frames;) {
        piece.resize(std::min<qint64>(65536, frames - at));
        for (qint16& sample : piece) {
            const double t = double(at++) / rate;
            const double beat = std::fmod(t, 0.5), half = std::fmod(t, 0.25);
            const double* chord = chords[int(t / 4) % 4];
            double value =
                0.08 * (std::sin(2 * M_PI * chord[0] * t) + std::sin(2 * M_PI * chord[1] * t) +
                        std::sin(2 * M_PI * chord[2] * t));
            value += 0.5 * std::sin(2 * M_PI * 55 * beat) * std::exp(-beat / 0.06);
            value += 0.15 * (noise.generateDouble() - 0.5) * std::exp(-half / 0.015);
            value += 0.01 * (noise.generateDouble() - 0.5);
            sample = qToLittleEndian(qint16(std::clamp(value, -1.0, 1.0) * 32000));
        }
        const auto bytes = qint64(piece.size() * sizeof(qint16));
        if (file.write(reinterpret_cast<const char*>(piece.constData()), bytes) != bytes)
            return false;
    }
    return file.flush();
}

// Analyses the file and prints its length, the beats found, the elapsed and processor time
// and the process's peak memory: the child's side of MeasureLengths.
int AnalyseInChild(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    const SoundAnalysis analysis = AnalyseSoundFile(path);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f %lld %.2f %.2f %ld %s\n", analysis.seconds, (long long)analysis.beats.size(),
                clock.nsecsElapsed() / 1e9, ProcessorSeconds(), usage.ru_maxrss,
                analysis.ok() ? "ok" : qPrintable(analysis.error));
    return analysis.ok() ? 0 : 1;
}

// The analysis of generated songs of the given lengths (minutes), each in a child process of
// its own so that its peak memory is its own.
void MeasureLengths(const QStringList& minutes, const QTemporaryDir& dir) {
    std::printf("length | beats found | elapsed | processor time | peak memory\n");
    for (const QString& length : minutes) {
        const QString path = dir.filePath(QStringLiteral("long-%1.wav").arg(length));
        if (!WriteLongSong(path, length.toDouble() * 60)) {
            std::printf("%s min: the song cannot be written\n", qPrintable(length));
            continue;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--analyse-child"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        QFile::remove(path);
        if (figures.size() < 6) {
            std::printf("%s min: the analysis failed\n", qPrintable(length));
            continue;
        }
        std::printf("%s min | %s | %s s | %s s | %.0f MB%s\n", qPrintable(length),
                    figures.at(1).constData(), figures.at(2).constData(), figures.at(3).constData(),
                    figures.at(4).toDouble() / 1024, figures.at(5) == "ok" ? "" : " (failed)");
    }
}

// The longest time between two turns of the event loop from now until done() says so.
template <typename Done> double LongestStall(Done done, int boundMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    while (!done() && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest / 1e6;
}

void MeasureTab(const QString& song, const QTemporaryDir& dir, int slides) {
    FakeContext fakes;
    SetupForm form(fakes.context);
    Slideshow& show = form.slideshow();
    show.slides.resize(std::max(slides, StripColumns));
    const QStringList transitions{QStringLiteral("Fade"), QStringLiteral("Cut"),
                                  QStringLiteral("Box Out"), QStringLiteral("Wipe Left")};
    for (int i = 0; i < slides; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i % 10));
        if (i < 10)
            BenchPictures::WriteCameraJpeg(path, QSize(4000, 3000), BenchPictures::Detail::Typical);
        show.slides[i].Name = path;
        show.slides[i].Time = QString::number(2 + i % 4);
        show.slides[i].Transition = transitions.at(i % transitions.size());
        if (i % 7 == 3)
            show.slides[i].Zoom = QStringLiteral("30, 400, 300");
    }
    show.slides[0].Position = QStringLiteral("0");
    show.SoundFile = song;
    form.resize(1024, 768);
    form.show();
    QCoreApplication::processEvents();

    // The window's own start (the strips' thumbnails of the photos) first, on the first tab.
    QElapsedTimer settle;
    settle.start();
    const double window = LongestStall([&] { return settle.elapsed() > 4000; }, 5000);
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    QElapsedTimer clock;
    clock.start();
    const double loading = LongestStall(
        [&] {
            if (tabs->currentIndex() != tabs->count() - 1)
                tabs->setCurrentIndex(tabs->count() - 1);
            return form.musicPace().ready();
        },
        120000);
    const double ready = clock.elapsed() / 1000.0;
    QElapsedTimer command;
    command.start();
    form.findChild<QPushButton*>(QStringLiteral("btnFitToSound"))->click();
    const double fit = command.nsecsElapsed() / 1e6;
    command.restart();
    form.findChild<QPushButton*>(QStringLiteral("btnSnapToBeats"))->click();
    const double snap = command.nsecsElapsed() / 1e6;
    std::printf("the window with %d slides of 12 MP photos, its first 4 s: longest stall of the "
                "user-interface thread %.1f ms\n",
                slides, window);
    std::printf("then the Sound File tab with the song: ready after %.1f s; longest stall of the "
                "user-interface thread meanwhile %.1f ms (target <= 50 ms); Fit to sound %.1f "
                "ms, Snap to beats %.1f ms on that thread\n",
                ready, loading, fit, snap);
    if (!fakes.dialogs.shown.isEmpty())
        std::printf("  (a command said: %s)\n", qPrintable(fakes.dialogs.messages().join(' ')));
}

// "Snap to beats" by itself on a show of `slides` slides fitted to a song of steady beats
// (every transition, a zoom on every seventh slide), as the Sound File tab runs it on the
// window's thread: the processor time of that thread, the median of the runs.
void MeasureSnap(int slides, int runs) {
    Slideshow show;
    ShowSettings settings;
    settings.screen = QSize(1920, 1080);
    show.SoundFile = QStringLiteral("/song.mp3");
    show.slides.resize(slides);
    QVector<SlideMotion> motions;
    const QStringList transitions{QStringLiteral("Fade"), QStringLiteral("Cut"),
                                  QStringLiteral("Box Out"), QStringLiteral("Wipe Left")};
    for (int i = 0; i < slides; ++i) {
        Slide& slide = show.slides[i];
        slide.Name = QStringLiteral("/photos/photo%1.jpg").arg(i);
        slide.Time = QString::number(2 + i % 4);
        slide.Transition = transitions.at(i % transitions.size());
        SlideMotion motion;
        motion.transitionSeconds =
            TransitionSeconds(slide.Transition, settings.fadeRate, settings.wipeRate);
        if (i % 7 == 3) {
            slide.Zoom = QStringLiteral("30, 400, 300");
            motion.zoomSeconds = 1.5;
        }
        motions.append(motion);
    }
    show.slides[0].Position = QStringLiteral("0");
    // A song as long as the show at 0.9 of its pace, a beat every 0.48 s a little off the grid.
    const double length = LayOutShow(show, settings, motions).last().end * 0.9;
    PacingSound sound{length, {}};
    for (double beat = 0.31; beat < length; beat += 0.48)
        sound.beats.append(beat);
    const PaceResult fitted = FitToSound(show, settings, motions, sound);
    for (int slot = 0; slot < fitted.times.size(); ++slot)
        show.slides[slot].Time = fitted.times.at(slot);

    QVector<double> processor;
    PaceResult snapped;
    for (int run = 0; run <= runs; ++run) {
        const double before = ThreadSeconds();
        snapped = SnapToBeats(show, settings, motions, sound);
        if (run > 0) // the first run warms up
            processor.append(ThreadSeconds() - before);
    }
    std::printf("Snap to beats on %d slides fitted to a %.0f s song: median %.1f ms processor "
                "time of the thread (target <= 50 ms at 1000 slides)\n  (%s)\n",
                slides, length, Median(processor) * 1000, qPrintable(snapped.message));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.first() == QLatin1String("--analyse-child"))
        return AnalyseInChild(args.at(1));
    int runs = 5, slides = 60;
    QStringList lengths;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = args.takeAt(i + 1).toInt(), args.removeAt(i--);
        else if (args.at(i) == QLatin1String("--slides"))
            slides = args.takeAt(i + 1).toInt(), args.removeAt(i--);
        else if (args.at(i) == QLatin1String("--lengths"))
            lengths = args.takeAt(i + 1).split(QLatin1Char(',')), args.removeAt(i--);
    }
    for (int count : {60, 500, 1000})
        MeasureSnap(count, std::max(runs, 1));
    if (args.contains(QLatin1String("--snap-only")))
        return 0;
    QTemporaryDir dir;
    if (!lengths.isEmpty()) {
        MeasureLengths(lengths, dir);
        return 0;
    }
    const QString song = args.isEmpty() ? WriteSong(dir) : args.first();
    MeasureAnalysis(song, std::max(runs, 1));
    MeasureTab(song, dir, std::max(slides, 1));
    return 0;
}
