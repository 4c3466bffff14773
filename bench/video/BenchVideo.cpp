// Time and peak memory of exporting a show as a video: 1920 x 1080 at 30 frames a second,
// H.264 in MP4 against the show's length, WebM/VP9 beside it. See bench/README.md.
#include "document/Slideshow.h"
#include "video/ShowFrameSource.h"
#include "video/VideoExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// A photo-like 12 MP picture: shading, edges and some noise.
QImage Picture(int seed) {
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 47 + 120) % 360, 160, 90));
    painter.fillRect(picture.rect(), sky);
    QRandomGenerator random{quint32(seed)};
    for (int i = 0; i < 300; ++i)
        painter.fillRect(random.bounded(4000), random.bounded(3000), random.bounded(400),
                         random.bounded(300), QColor::fromRgb(random.generate() | 0xff000000));
    return picture;
}

// Writes the pictures and the slideshow: display times of 3 seconds, every transition.
Slideshow MakeShow(const QString& folder, int slides) {
    Slideshow show;
    show.slides.clear();
    const QStringList transitions{QStringLiteral("Fade"), QStringLiteral("Wipe Left"),
                                  QStringLiteral("Box Out"), QStringLiteral("Wipe Right"),
                                  QStringLiteral("Cut")};
    for (int i = 0; i < slides; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i));
        if (!QFileInfo::exists(path))
            Picture(i).save(path, "JPEG", 90);
        Slide slide;
        slide.Name = path;
        slide.Time = QStringLiteral("3");
        slide.Transition = transitions.at(i % transitions.size());
        show.slides.append(slide);
    }
    show.padToStripColumns();
    return show;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time of the whole process (all threads), seconds.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Exports the show in this process and prints one line of figures.
int ExportOnce(const QString& folder, VideoFormat format, int slides) {
    const Slideshow show = MakeShow(folder, slides);
    VideoExportRequest request;
    request.file = QDir(folder).filePath(format == VideoFormat::Mp4 ? QStringLiteral("out.mp4")
                                                                    : QStringLiteral("out.webm"));
    request.format = format;
    request.size = QSize(1920, 1080);
    request.fps = 30;
    ShowSettings settings;
    std::atomic<bool> cancel{false};
    const double processorBefore = ProcessorSeconds();
    QElapsedTimer clock;
    clock.start();
    const VideoExportResult result =
        VideoExport(request, ShowFrames(show, settings)).run(cancel, {});
    const double elapsed = clock.elapsed() / 1000.0;
    const double processor = ProcessorSeconds() - processorBefore;
    if (result.outcome != VideoExportResult::Outcome::Complete) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error));
        return 1;
    }
    // The processor time over two cores bounds the elapsed time on an idle 2-core machine.
    std::printf("%-27s show %5.1f s  elapsed %5.1f s (%.2f x)  processor %5.1f s "
                "(%.2f x over 2 cores)  peak %4ld MB  file %.1f MB\n",
                format == VideoFormat::Mp4 ? "1920x1080 30 fps H.264/MP4"
                                           : "1920x1080 30 fps VP9/WebM",
                result.seconds, elapsed, elapsed / result.seconds, processor,
                processor / 2.0 / result.seconds, PeakKilobytes() / 1024,
                QFileInfo(request.file).size() / 1e6);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Child run: --one FOLDER mp4|webm SLIDES; each format runs in a process of its own
    // so that its peak memory is its own.
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("--one"))
        return ExportOnce(arguments.at(2),
                          arguments.at(3) == QLatin1String("mp4") ? VideoFormat::Mp4
                                                                  : VideoFormat::WebM,
                          arguments.at(4).toInt());
    const int slides = arguments.size() > 1 ? arguments.at(1).toInt() : 10;
    QTemporaryDir folder;
    MakeShow(folder.path(), slides);
    int failures = 0;
    for (const char* format : {"mp4", "webm"}) {
        failures += QProcess::execute(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("--one"), folder.path(),
                                       QString::fromLatin1(format), QString::number(slides)}) != 0;
    }
    return failures;
}
