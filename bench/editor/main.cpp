// Speed of the editing the user feels: selecting a slot shows its details (EXIF rows
// included), and inserting or deleting a slot in a long slideshow with the strip redrawn.
// Run by hand; see bench/README.md.
#include "BenchPictures.h"
#include "app/SetupForm.h"
#include "editor/SelectionDetails.h"
#include "editor/SlideshowEditing.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailLoader.h"
#include "editor/ThumbnailStrip.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

int Runs = 15;

// Median elapsed milliseconds of Runs calls of work after one warm-up call; undo runs
// after each call, untimed.
double MedianMs(const std::function<void()>& work, const std::function<void()>& undo = {}) {
    work();
    if (undo)
        undo();
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (undo)
            undo();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* name, double ms, double targetMs) {
    std::printf("%-58s %9.3f ms   target %g ms: %s\n", name, ms, targetMs,
                ms <= targetMs ? "met" : "MISSED");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            Runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    const QString photo = dir.filePath("camera24.jpg");
    if (!BenchPictures::WriteCameraJpeg(photo, QSize(6000, 4000), BenchPictures::Detail::Typical) ||
        !BenchPictures::EmbedExifThumbnail(photo).isEmpty()) {
        std::fprintf(stderr, "could not write the test picture\n");
        return 1;
    }

    FakeDialogs dialogs;
    MemorySettingsStore settings;
    FakeScreen screen;
    FakeClock clock;
    FakeSoundPlayer sound;
    FakeScreenSaver screenSaver;
    AppContext context(dialogs, settings, screen, clock, sound, screenSaver);
    context.screenMetrics = {1024, 768, 1024 * 15, 768 * 15};
    SetupForm window(context);
    window.setGeometry(0, 0, 1024, 740);
    window.show();
    window.FormLoad(QString());

    // A 1,000-slot slideshow of the same photo; the strip shows its first columns.
    Slideshow& show = window.slideshow();
    show.slides = QVector<Slide>(1000);
    for (Slide& slide : show.slides)
        slide.Name = photo;
    show.slides[1].Time = QStringLiteral("7");
    show.slides[1].Zoom = QStringLiteral("30,120,80");
    window.strips().FillStrip(StripKind::Slideshow);
    ThumbnailStrip* strip = window.strips().slideshowStrip();
    window.strips().loader().waitForDone();
    QApplication::processEvents();

    const double select = MedianMs([&] {
        window.selection().SelectedSlide = 1;
        window.details().SelectPic(StripKind::Slideshow, 1);
    });
    Report("SelectPic, slot of a 24 MP JPEG with EXIF", select, 30);

    // Each insert is undone by a delete (untimed) and the other way round, so every run
    // sees 1,000 slots with the middle of the slideshow in view.
    window.selection().SelectedSlide = 500;
    strip->scrollToColumn(496);
    auto at500 = [&](void (SlideshowEditing::*edit)()) {
        window.selection().SelectedSlide = 500;
        (window.editing().*edit)();
    };
    const double insert = MedianMs(
        [&] {
            at500(&SlideshowEditing::MenuInsert);
            strip->viewport()->repaint();
        },
        [&] { at500(&SlideshowEditing::MenuDelete); });
    const double remove = MedianMs(
        [&] {
            at500(&SlideshowEditing::MenuDelete);
            strip->viewport()->repaint();
        },
        [&] {
            at500(&SlideshowEditing::MenuInsert);
            show.slides[500].Name = photo;
            strip->redrawCell(500);
            // The cell's picture is made before the next run, not during it.
            window.strips().loader().waitForDone();
            QApplication::processEvents();
        });
    Report("Insert at slot 500 of 1,000, strip redrawn", insert, 20);
    Report("Delete at slot 500 of 1,000, strip redrawn", remove, 20);
    return 0;
}
