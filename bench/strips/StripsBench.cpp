// Speed of the strips as the user meets it: a folder of camera files listed and its first
// view drawn, a folder of large photos without usable thumbnails made on both cores, the same
// folder again from the desktop's thumbnail cache, and the longest stall of the window's
// thread while a strip fills and scrolls. See bench/README.md.
#include "../BenchPictures.h"
#include "document/Slideshow.h"
#include "editor/EditorSelection.h"
#include "editor/SourceFolder.h"
#include "editor/StripModel.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailLoader.h"
#include "editor/ThumbnailStrip.h"
#include "platform/AppContext.h"
#include "platform/ControlStates.h"
#include "support/Fakes.h"
#include "support/HeifFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the event loop until done() holds; false after timeoutMs. done() is checked every
// millisecond: the thread sleeps in between, as the window's does, and leaves both cores to
// the workers (checking on every turn of the loop would keep one core busy itself).
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

// The longest gap between two turns of the event loop while it runs, in milliseconds.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start(1);
    }
    double longest() const { return std::max(0.0, longest_ - 1.0); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
};

struct Window : FakeContext {
    Slideshow slideshow;
    EditorSelection selection;
    QWidget host;
    ControlStates controls{&host};
    std::unique_ptr<StripPanel> panel;
    std::unique_ptr<SourceFolder> folder;

    explicit Window(const QString& programFolder) {
        context.programFolder = programFolder;
        panel = std::make_unique<StripPanel>(context, slideshow, selection, controls, &host);
        folder = std::make_unique<SourceFolder>(context, *panel, slideshow, selection, controls);
        host.resize(1024, 400);
        host.show();
    }
    bool firstViewMade() {
        SourceStripModel& model = panel->sourceModel();
        if (folder->listing() || model.count() < StripColumns)
            return false;
        for (int i = 0; i < StripColumns; ++i)
            if (model.cell(i).picture.isNull())
                return false;
        return true;
    }
};

int Fail(const char* why) {
    std::fprintf(stderr, "failed: %s\n", why);
    return 1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, double target, double median, double cpu = -1) {
    std::printf("%-66s <= %6.0f ms  %8.1f ms", what, target, median);
    if (cpu >= 0)
        std::printf("  (cpu %.1f ms)", cpu);
    std::printf("  %s\n", median <= target ? "met" : "MISSED");
}

// A folder of count names ending in extension, each a hard link to the file at source (the
// listing and the thumbnail cache see count pictures; the disk holds one).
bool LinkFolder(const QString& folder, const QString& source, int count, const QString& prefix,
                const QString& extension = QStringLiteral("jpg")) {
    QDir().mkpath(folder);
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("%1/%2%3.%4")
                                 .arg(folder, prefix)
                                 .arg(i, 4, 10, QLatin1Char('0'))
                                 .arg(extension);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = 5;
    const QString programFolder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QTemporaryDir work;
    std::printf("Writing pictures in %s ...\n", qPrintable(work.path()));

    // 1,000 camera files carrying EXIF thumbnails.
    const QString camera = work.filePath(QStringLiteral("camera.jpg"));
    if (!BenchPictures::WriteCameraJpeg(camera, QSize(4000, 3000),
                                        BenchPictures::Detail::Typical) ||
        !BenchPictures::EmbedExifThumbnail(camera).isEmpty() ||
        !LinkFolder(work.filePath(QStringLiteral("camera1000")), camera, 1000,
                    QStringLiteral("IMG_")))
        return 1;
    // 60 photos of 12 to 24 MP without thumbnails: six pictures, ten names each.
    const QString photos = work.filePath(QStringLiteral("photos60"));
    const QList<QSize> sizes{{4000, 3000}, {4320, 3240}, {4616, 3462},
                             {4900, 3675}, {5290, 3968}, {6000, 4000}};
    for (int k = 0; k < sizes.size(); ++k) {
        const QString photo = work.filePath(QStringLiteral("photo%1.jpg").arg(k));
        if (!BenchPictures::WriteCameraJpeg(photo, sizes[k], BenchPictures::Detail::Typical) ||
            !LinkFolder(photos, photo, 10, QStringLiteral("p%1_").arg(k)))
            return Fail("cannot write the photos");
    }
    // 200 phone photos: 12 MP HEIC with the 320-pixel thumbnail phones embed.
    const QString phoneJpeg = work.filePath(QStringLiteral("phone.jpg"));
    const QString phone = work.filePath(QStringLiteral("phone.heic"));
    if (!BenchPictures::WriteCameraJpeg(phoneJpeg, QSize(4032, 3024),
                                        BenchPictures::Detail::Typical))
        return Fail("cannot write the phone photo");
    HeifFile heif;
    heif.thumbnailSide = 320;
    const QByteArray heic = heif.encode(QImage(phoneJpeg));
    QFile heicFile(phone);
    if (heic.isEmpty() || !heicFile.open(QIODevice::WriteOnly) ||
        heicFile.write(heic) != heic.size())
        return Fail("cannot write the HEIC photo");
    heicFile.close();
    if (!LinkFolder(work.filePath(QStringLiteral("phone200")), phone, 200, QStringLiteral("IMG_"),
                    QStringLiteral("HEIC")))
        return Fail("cannot link the phone photos");
    std::printf("Cores: %d\n\n", QThread::idealThreadCount());

    int cacheNumber = 0;
    auto freshCache = [&] {
        qputenv("XDG_CACHE_HOME",
                QFile::encodeName(work.filePath(QStringLiteral("cache%1").arg(++cacheNumber))));
    };

    // Listed and the first view drawn, empty cache each time.
    std::vector<double> listed, listedCpu, stalls;
    for (int run = 0; run < runs; ++run) {
        freshCache();
        Window window(programFolder);
        StallWatch watch;
        const double cpuStart = ProcessCpuMs();
        QElapsedTimer clock;
        clock.start();
        window.folder->SetupList(work.filePath(QStringLiteral("camera1000")));
        if (!RunUntil([&] { return window.firstViewMade(); }))
            return Fail("the first view of the camera folder did not arrive");
        listed.push_back(clock.nsecsElapsed() / 1e6);
        listedCpu.push_back(ProcessCpuMs() - cpuStart);
        // Scroll through the strip a view every 20 ms while the cells are made.
        ThumbnailStrip* strip = window.panel->sourceStrip();
        for (int step = 1; step <= 40; ++step) {
            strip->scrollToColumn(step * StripColumns);
            QElapsedTimer pause;
            pause.start();
            RunUntil([&] { return pause.elapsed() >= 20; });
        }
        window.panel->loader().waitForDone();
        stalls.push_back(watch.longest());
    }
    Report("1,000 camera JPEGs with EXIF thumbnails: listed, first 8 cells", 300, Median(listed),
           Median(listedCpu));

    // 200 phone HEICs from cold: empty cache, the embedded thumbnails decoded.
    std::vector<double> phones, phonesCpu;
    for (int run = 0; run < runs; ++run) {
        freshCache();
        Window window(programFolder);
        const double cpuStart = ProcessCpuMs();
        QElapsedTimer clock;
        clock.start();
        window.folder->SetupList(work.filePath(QStringLiteral("phone200")));
        if (!RunUntil([&] { return window.firstViewMade(); }))
            return Fail("the first view of the phone folder did not arrive");
        phones.push_back(clock.nsecsElapsed() / 1e6);
        phonesCpu.push_back(ProcessCpuMs() - cpuStart);
        window.panel->loader().waitForDone();
    }
    Report("200 phone HEICs with embedded thumbnails: listed, first 8 cells", 300, Median(phones),
           Median(phonesCpu));

    // 60 large photos, every cell made on the pool.
    std::vector<double> all, cpu;
    QStringList paths;
    for (const QString& name : QDir(photos).entryList(QDir::Files))
        paths << photos + QLatin1Char('/') + name;
    for (int run = 0; run < runs; ++run) {
        freshCache();
        ThumbnailLoader loader(programFolder, 119.625, ThumbnailCache());
        int ready = 0;
        QObject::connect(&loader, &ThumbnailLoader::ready, [&] { ++ready; });
        const double cpuStart = ProcessCpuMs();
        QElapsedTimer clock;
        clock.start();
        for (const QString& path : paths)
            loader.request(path, true);
        if (!RunUntil([&] { return ready == paths.size(); }))
            return Fail("the photos' cells did not arrive");
        all.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(ProcessCpuMs() - cpuStart);
    }
    Report("60 photos 12-24 MP without usable thumbnails: all cells", 1000, Median(all),
           Median(cpu));

    // The same folder opened again: its cells come from the cache the last run filled.
    std::vector<double> cached, cachedCpu;
    for (int run = 0; run < runs; ++run) {
        Window window(programFolder);
        const double cpuStart = ProcessCpuMs();
        QElapsedTimer clock;
        clock.start();
        window.folder->SetupList(photos);
        if (!RunUntil([&] { return window.firstViewMade(); }))
            return Fail("the cached cells did not arrive");
        cached.push_back(clock.nsecsElapsed() / 1e6);
        cachedCpu.push_back(ProcessCpuMs() - cpuStart);
    }
    Report("The same 60 photos again, from the thumbnail cache: first 8 cells", 50, Median(cached));
    Report("Longest stall of the window's thread, filling and scrolling", 50, Median(stalls));
    return 0;
}
