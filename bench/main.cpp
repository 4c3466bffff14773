// Speed measurements of the picture work: thumbnails, rendering a slide, the per-frame
// copies of the transitions and the lossless quarter turn. See bench/README.md.
#include "BenchPictures.h"
#include "BenchShowFrames.h"
#include "jpeg/ExifOrientation.h"
#include "pictures/PictureScaler.h"
#include "pictures/RotateJpeg.h"
#include "pictures/SurfaceCopies.h"
#include "pictures/Thumbnail.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Answers every question with Yes and prints what would have been shown.
class BenchDialogs final : public Dialogs {
public:
    // Counts every message call; main prints the total at the end so unexpected prompts are
    // noticed.
    int shown = 0;
    Answer message(const QString& text, const QString&, Buttons buttons, Icon) override {
        ++shown;
        std::fprintf(stderr, "  message: %s\n", qPrintable(text));
        // Yes/No questions get Yes and everything else gets Ok, so any confirmation the
        // benchmarked code asks for goes ahead unattended.
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    // Input and file or folder choices always come back empty.
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
};

// Overridden by --runs, which is never allowed below 1.
int Runs = 9;

// Processor time of the whole process (all threads) in milliseconds. On a busy machine the
// elapsed time includes waiting for a processor; this does not.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds are combined into milliseconds.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
    double elapsedMs = 0;
    double cpuMs = 0;
};

// Medians in milliseconds of Runs timed calls after one untimed warm-up call.
Timing MedianMs(const std::function<void()>& work) {
    // The untimed first call keeps one-off costs such as a cold file cache or lazy setup out of
    // the medians.
    work();
    std::vector<double> elapsed, cpu;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        // Both clocks are started around the same call, so elapsed and processor time cover the
        // same work.
        const double cpuStart = ProcessCpuMs();
        timer.start();
        work();
        elapsed.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(ProcessCpuMs() - cpuStart);
    }
    // The two lists are sorted independently, so the two medians may come from different runs.
    // Index size/2 is the middle for odd counts, run 5 of 9, and the upper middle for even ones.
    std::sort(elapsed.begin(), elapsed.end());
    std::sort(cpu.begin(), cpu.end());
    return {elapsed[elapsed.size() / 2], cpu[cpu.size() / 2]};
}

// A target of 0 or less prints no verdict. The verdict compares elapsed time only, never processor
// time.
void Report(const QString& name, const Timing& timing, double targetMs = 0) {
    QString verdict;
    if (targetMs > 0)
        verdict = QStringLiteral("target %1 ms: %2")
                      .arg(targetMs)
                      .arg(timing.elapsedMs <= targetMs ? QStringLiteral("met")
                                                        : QStringLiteral("MISSED"));
    std::printf("%-56s %9.3f ms %9.3f ms   %s\n", qPrintable(name), timing.elapsedMs, timing.cpuMs,
                qPrintable(verdict));
    std::fflush(stdout);
}

void BenchThumbnail(const QString& path, BenchDialogs& dialogs) {
    // The target depends on whether the file has an EXIF thumbnail: 1 ms with one, 35 ms without.
    const bool embedded = BenchPictures::HasExifThumbnail(path);
    QImage cell(100, 100, QImage::Format_RGB32);
    const Timing ms = MedianMs([&] {
        // Refilling the cell grey before each call gives every run the same starting cell.
        cell.fill(QColor(0xC0, 0xC0, 0xC0));
        MakeThumbnail(path, cell, 100, false, QCoreApplication::applicationDirPath(), dialogs);
    });
    Report(QStringLiteral("MakeThumbnail %1 (%2)")
               .arg(QFileInfo(path).fileName(),
                    embedded ? QStringLiteral("EXIF thumbnail") : QStringLiteral("no thumbnail")),
           ms, embedded ? 1 : 35);
}

void BenchSlide(const QString& path, const QSize& screen, BenchDialogs& dialogs) {
    PictureScaler scaler(screen, dialogs);
    const Timing ms = MedianMs([&] { scaler.LoadandScalePic(path, false); });
    Report(QStringLiteral("LoadandScalePic %1 -> %2x%3")
               .arg(QFileInfo(path).fileName())
               .arg(screen.width())
               .arg(screen.height()),
           ms, screen.width() >= 1920 ? 60 : 0);
}

// What showing pictures upright costs: a copy of path turned by its EXIF Orientation only
// (value 6, a camera held on its side), as a slide and a thumbnail with the turn applied and
// without, and the turn of the reduced image alone.
void BenchUpright(const QString& path, const QString& folder, BenchDialogs& dialogs) {
    const QString turned = QDir(folder).filePath(QFileInfo(path).baseName() + "_orientation6.jpg");
    // QFile::copy does not overwrite, so a stale copy from an earlier call is removed first.
    QFile::remove(turned);
    const QString error = QFile::copy(path, turned) ? BenchPictures::SetOrientation(turned, 6)
                                                    : QStringLiteral("cannot copy");
    if (!error.isEmpty()) {
        std::fprintf(stderr, "no turned copy: %s\n", qPrintable(error));
        return;
    }
    const QString name = QFileInfo(turned).fileName();
    QImage cell(100, 100, QImage::Format_RGB32);
    // Each file is measured twice: false passes no turn and true asks MakeThumbnail to apply the
    // orientation.
    for (const bool upright : {false, true}) {
        const QString how = upright ? QStringLiteral("upright") : QStringLiteral("as stored");
        Report(QStringLiteral("MakeThumbnail %1, %2").arg(name, how), MedianMs([&] {
                   cell.fill(QColor(0xC0, 0xC0, 0xC0));
                   MakeThumbnail(turned, cell, 100, false, QCoreApplication::applicationDirPath(),
                                 dialogs, upright);
               }));
    }
    // One scaler serves both passes and the untimed load below.
    PictureScaler scaler(QSize(1920, 1080), dialogs);
    for (const bool upright : {false, true}) {
        const QString how = upright ? QStringLiteral("upright") : QStringLiteral("as stored");
        Report(QStringLiteral("LoadandScalePic %1 -> 1920x1080, %2").arg(name, how),
               MedianMs([&] { scaler.LoadandScalePic(turned, false, upright); }));
    }
    // The reduced image a 24 MP portrait slide turns for a 1920 x 1080 screen.
    if (scaler.LoadandScalePic(turned, false, true)) {
        // copy() gives the timed turns an image of their own, separate from the scaler's current
        // result.
        const QImage reduced = scaler.LoadedImage().copy();
        // Orientation 6 and orientation 5 are both timed on the same reduced image.
        for (const int orientation : {6, 5}) {
            Report(QStringLiteral("  turn of the reduced %1x%2 image alone, orientation %3")
                       .arg(reduced.width())
                       .arg(reduced.height())
                       .arg(orientation),
                   MedianMs([&] { ExifOrientation::Upright(reduced, orientation); }));
        }
    }
}

void BenchRotation(const QString& path, BenchDialogs& dialogs) {
    // Runs on the files in the rotations list, which are always copies inside the temporary
    // folder, against a 600 ms target.
    const Timing ms = MedianMs([&] { RotateJPEG(path, dialogs); });
    Report(QStringLiteral("RotateJPEG %1").arg(QFileInfo(path).fileName()), ms, 600);
}

void BenchFrames() {
    const QSize screen(1920, 1080);
    QImage resting(screen, QImage::Format_RGB32);
    resting.fill(QColor(30, 60, 90));
    QImage incoming(screen, QImage::Format_RGB32);
    incoming.fill(QColor(200, 150, 100));
    // The frame starts as a copy of the resting screen; the pictures are solid fills, so only the
    // copy work is measured.
    QImage frame = resting.copy();
    const QRect all(QPoint(0, 0), screen);
    Report(QStringLiteral("constant-alpha blend frame 1920x1080"),
           MedianMs([&] { SurfaceCopies::BlendConstantAlpha(frame, all, incoming, all, 128); }), 1);
    // Reported without a target, as a yardstick for the custom blend above.
    Report(QStringLiteral("  same blend through QPainter opacity (comparison)"), MedianMs([&] {
               QPainter painter(&frame);
               painter.setOpacity(128 / 255.0);
               painter.drawImage(all, incoming, all);
           }));
    Report(QStringLiteral("wipe copy of a full screen 1920x1080"),
           MedianMs([&] { SurfaceCopies::Copy(frame, QPoint(0, 0), incoming, all); }));
    Report(QStringLiteral("fast stretch of a full screen 1920x1080 (zoom frame)"), MedianMs([&] {
               // The source rectangle is the centred 90% of the screen: 96 + 1728 + 96 = 1920 and
               // 54 + 972 + 54 = 1080.
               SurfaceCopies::StretchFast(frame, all, incoming, QRect(96, 54, 1728, 972));
           }));
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString folder;
    bool showFramesOnly = false;
    const QStringList args = app.arguments().mid(1);
    // Any argument other than the recognised options is taken as the folder; if there are several,
    // the last one wins.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            Runs = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--show-frames"))
            showFramesOnly = true;
        else if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) {
            std::printf(
                "usage: orrisdeck_bench [--runs N] [--show-frames] [folder of JPEG files]\n");
            return 0;
        } else
            folder = args[i];
    }

    // Adapts Report and MedianMs to the BenchReport signature that BenchShowFrames expects.
    const BenchReport report = [](const QString& name, const std::function<void()>& work,
                                  double targetMs) { Report(name, MedianMs(work), targetMs); };
    // This mode skips picture generation and the temporary folder entirely.
    if (showFramesOnly) {
        std::printf("median of %d runs: elapsed and processor time (all threads)\n", Runs);
        BenchShowFrames(report);
        return 0;
    }
    BenchDialogs dialogs;
    // The folder and everything generated or copied into it is deleted when work goes out of
    // scope.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    std::printf("median of %d runs: elapsed and processor time (all threads)\n", Runs);

    QStringList slides;    // pictures for thumbnails and slides
    QStringList rotations; // copies that may be turned
    if (folder.isEmpty()) {
        std::printf("generating camera-like pictures in %s ...\n", qPrintable(work.path()));
        using BenchPictures::Detail;
        struct Generated {
            const char* name;
            QSize size;
            Detail detail;
            bool forTurn;
            // Only camera22_444.jpg overrides the default half chroma.
            BenchPictures::Chroma chroma = BenchPictures::Chroma::Half;
        };
        const Generated pictures[] = {
            {"camera12.jpg", QSize(4000, 3000), Detail::Typical, false},
            {"camera24.jpg", QSize(6000, 4000), Detail::Typical, false},
            {"camera24_dense.jpg", QSize(6000, 4000), Detail::Dense, false},
            {"camera22.jpg", QSize(5760, 3840), Detail::Typical, true},
            {"camera22_dense.jpg", QSize(5760, 3840), Detail::Dense, true},
            {"camera22_444.jpg", QSize(5760, 3840), Detail::Typical, true,
             BenchPictures::Chroma::Full},
        };
        for (const Generated& picture : pictures) {
            const QString path = work.filePath(QLatin1String(picture.name));
            if (!BenchPictures::WriteCameraJpeg(path, picture.size, picture.detail,
                                                picture.chroma)) {
                std::fprintf(stderr, "cannot write the pictures\n");
                return 1;
            }
            (picture.forTurn ? rotations : slides) << path;
        }
        // The same typical 24 MP picture with a camera's EXIF thumbnail.
        const QString withThumb = work.filePath(QStringLiteral("camera24_exifthumb.jpg"));
        const QString error = QFile::copy(slides[1], withThumb)
                                  ? BenchPictures::EmbedExifThumbnail(withThumb)
                                  : QStringLiteral("cannot copy");
        // A failure is only printed: the copy is still benchmarked, and BenchThumbnail then labels
        // it as having no thumbnail.
        if (!error.isEmpty())
            std::fprintf(stderr, "no EXIF thumbnail: %s\n", qPrintable(error));
        slides << withThumb;
    } else {
        const QDir dir(folder);
        // Both extension cases are matched, and files are taken in name order.
        for (const QString& name : dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")},
                                                 QDir::Files, QDir::Name)) {
            slides << dir.filePath(name);
            const QString copy = work.filePath(name);
            // Files that fail to copy are still benchmarked as slides but are left out of the
            // rotations.
            if (QFile::copy(dir.filePath(name), copy))
                rotations << copy; // never turn the user's own files
        }
        if (slides.isEmpty()) {
            std::fprintf(stderr, "no .jpg files in %s\n", qPrintable(folder));
            return 1;
        }
    }

    for (const QString& path : slides + rotations) {
        const QFileInfo file(path);
        const QSize size = QImageReader(path).size();
        // Bits a pixel is 8 times the file bytes divided by the pixel count: 4.5 MB for 6000 x
        // 4000 gives 8 x 4.5e6 / 24e6 = 1.5.
        std::printf("%-24s %5.1f MP %6.2f MB %5.2f bits a pixel\n", qPrintable(file.fileName()),
                    size.width() * double(size.height()) / 1e6, file.size() / 1e6,
                    8.0 * file.size() / (double(size.width()) * size.height()));
    }
    for (const QString& path : slides)
        BenchThumbnail(path, dialogs);
    for (const QString& path : slides) {
        BenchSlide(path, QSize(1024, 768), dialogs);
        BenchSlide(path, QSize(1920, 1080), dialogs);
    }
    for (const QString& path : slides) {
        // Only non-empty files at least 6000 pixels wide are measured upright. Among generated
        // pictures that is camera24, camera24_dense and camera24_exifthumb, not camera12.
        if (QFileInfo(path).size() > 0 && QImageReader(path).size().width() >= 6000)
            BenchUpright(path, work.path(), dialogs);
    }
    BenchFrames();
    BenchShowFrames(report);
    // The lossless turns run last, after every other measurement.
    for (const QString& path : rotations)
        BenchRotation(path, dialogs);
    if (dialogs.shown > 0)
        std::printf("%d message(s) shown during the runs (see above)\n", dialogs.shown);
    return 0;
}
