// Speed of the picture types other than JPEG, each against the library that decodes it: a
// phone's HEIC cell from its embedded thumbnail, a 12 MP HEIC slide against libheif's own
// decoding of the file, and a 24 MP PNG slide against Qt's reader. See bench/README.md.
#include "../BenchPictures.h"
#include "pictures/CellThumbnail.h"
#include "pictures/PictureScaler.h"
#include "pictures/ThumbnailCache.h"
#include "support/Fakes.h"
#include "support/HeifFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

int Runs = 9;

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The medians of Runs timed calls after one untimed warm-up call: elapsed milliseconds, and
// processor milliseconds of the whole process (all threads) when processor is given.
double MedianMs(const std::function<void()>& work, double* processor = nullptr) {
    work();
    std::vector<double> elapsed;
    std::vector<double> used;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        const double before = ProcessorMs();
        timer.start();
        work();
        elapsed.push_back(timer.nsecsElapsed() / 1e6);
        used.push_back(ProcessorMs() - before);
    }
    std::sort(elapsed.begin(), elapsed.end());
    std::sort(used.begin(), used.end());
    if (processor)
        *processor = used[used.size() / 2];
    return elapsed[elapsed.size() / 2];
}

void Report(const char* what, double ms, const QString& target = QString()) {
    std::printf("%-62s %9.1f ms   %s\n", what, ms, qPrintable(target));
    std::fflush(stdout);
}

QString Within(double ms, double targetMs) {
    return QStringLiteral("target %1 ms: %2")
        .arg(targetMs)
        .arg(ms <= targetMs ? QStringLiteral("met") : QStringLiteral("MISSED"));
}

QString Ratio(double ms, double referenceMs, double target = 1.1) {
    const double ratio = ms / referenceMs;
    return QStringLiteral("%1 x the library: target %2 x %3")
        .arg(ratio, 0, 'f', 2)
        .arg(target)
        .arg(ratio <= target ? QStringLiteral("met") : QStringLiteral("MISSED"));
}

// libheif alone: the file read and its primary picture decoded to interleaved RGB, the
// container's turn applied, as a viewer built on libheif does.
void DecodeWithLibheif(const QString& path) {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code ==
            heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok)
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          nullptr);
    if (image)
        heif_image_release(image);
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
}

int Fail(const char* why) {
    std::fprintf(stderr, "failed: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--runs")
        Runs = std::max(1, QByteArray(argv[2]).toInt());
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QTemporaryDir work;
    std::printf("Writing pictures in %s ...\n", qPrintable(work.path()));

    // A phone's photo: 12 MP HEVC with a 320-pixel thumbnail, and a 24 MP PNG, both from
    // camera-like pictures.
    const QString jpeg12 = work.filePath(QStringLiteral("camera12.jpg"));
    const QString jpeg24 = work.filePath(QStringLiteral("camera24.jpg"));
    if (!BenchPictures::WriteCameraJpeg(jpeg12, QSize(4000, 3000),
                                        BenchPictures::Detail::Typical) ||
        !BenchPictures::WriteCameraJpeg(jpeg24, QSize(6000, 4000), BenchPictures::Detail::Typical))
        return Fail("cannot write the camera pictures");
    HeifFile phone;
    phone.thumbnailSide = 320;
    const QByteArray heic = phone.encode(QImage(jpeg12));
    const QString heicPath = work.filePath(QStringLiteral("phone12.heic"));
    QFile heicFile(heicPath);
    if (heic.isEmpty() || !heicFile.open(QIODevice::WriteOnly) ||
        heicFile.write(heic) != heic.size())
        return Fail("cannot write the HEIC file");
    heicFile.close();
    const QString pngPath = work.filePath(QStringLiteral("screen24.png"));
    if (!QImage(jpeg24).save(pngPath))
        return Fail("cannot write the PNG file");
    std::printf("phone12.heic %.1f MB, screen24.png %.1f MB\n\n", heic.size() / 1e6,
                QFile(pngPath).size() / 1e6);

    // The cell as the strip makes it the first time: into a cache of its own each run.
    int cacheNumber = 0;
    const double cell = MedianMs([&] {
        const ThumbnailCache cache(work.filePath(QStringLiteral("cache%1").arg(++cacheNumber)));
        MakeCellThumbnail(heicPath, 119.625, program, cache);
    });
    Report("HEIC cell from its embedded thumbnail (12 MP, cold cache)", cell, Within(cell, 10));

    FakeDialogs dialogs;
    PictureScaler scaler(QSize(1920, 1080), dialogs);
    const double heifAlone = MedianMs([&] { DecodeWithLibheif(heicPath); });
    Report("libheif's own decoding of the 12 MP HEIC", heifAlone);
    const double heifSlide = MedianMs([&] { scaler.LoadandScalePic(heicPath, false, true); });
    Report("LoadandScalePic 12 MP HEIC -> 1920x1080", heifSlide, Ratio(heifSlide, heifAlone));

    // A phone photo without an embedded thumbnail (4032 x 3024, as many phones write): the
    // cell comes from one decode, against libheif decoding the same file.
    const QString jpegPhone = work.filePath(QStringLiteral("phone12.jpg"));
    if (!BenchPictures::WriteCameraJpeg(jpegPhone, QSize(4032, 3024),
                                        BenchPictures::Detail::Typical))
        return Fail("cannot write the phone picture");
    const QByteArray bare = HeifFile().encode(QImage(jpegPhone));
    const QString barePath = work.filePath(QStringLiteral("phone12_nothumb.heic"));
    QFile bareFile(barePath);
    if (bare.isEmpty() || !bareFile.open(QIODevice::WriteOnly) ||
        bareFile.write(bare) != bare.size())
        return Fail("cannot write the HEIC file without a thumbnail");
    bareFile.close();
    double bareAloneCpu = 0;
    double bareCellCpu = 0;
    const double bareAlone = MedianMs([&] { DecodeWithLibheif(barePath); }, &bareAloneCpu);
    Report("libheif's own decoding of the 12 MP HEIC without thumbnail", bareAlone);
    Report("  (processor time)", bareAloneCpu);
    const double bareCell = MedianMs(
        [&] {
            const ThumbnailCache cache(work.filePath(QStringLiteral("cache%1").arg(++cacheNumber)));
            MakeCellThumbnail(barePath, 119.625, program, cache);
        },
        &bareCellCpu);
    Report("HEIC cell without thumbnail (12 MP, cold cache)", bareCell,
           Ratio(bareCell, bareAlone, 1.05));
    Report("  (processor time)", bareCellCpu, Ratio(bareCellCpu, bareAloneCpu, 1.05));

    const double qtAlone = MedianMs([&] { QImageReader(pngPath).read(); });
    Report("Qt's reader of the 24 MP PNG", qtAlone);
    const double pngSlide = MedianMs([&] { scaler.LoadandScalePic(pngPath, false, true); });
    Report("LoadandScalePic 24 MP PNG -> 1920x1080", pngSlide, Ratio(pngSlide, qtAlone));
    return dialogs.shown.isEmpty() ? 0 : Fail("a message was shown");
}
