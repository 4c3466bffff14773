// The clip decoder on a phone-like 1920 x 1080, 30 frames a second H.264 clip: the time from
// opening to the first frame ready, the thumbnail, and the processor time of reading every
// frame in order, as a share of one core over the clip's length. See bench/README.md.
#include "support/GeneratedClips.h"
#include "video/VideoCodecs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Processor time used so far by the whole process, all threads included, in seconds; only a
// difference between two readings is meaningful.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Takes the values by copy, so sorting leaves the caller's list in run order; with the 5 runs used
// here it returns the third smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Clip length in seconds: 20 by default, and never below 2, so an argument of 0, 1 or a
    // non-number gives 2.
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("phone.mp4"));
    // A moving test picture at a phone's bit rate and keyframe interval.
    const QString written = WriteWithGst(
        QStringLiteral("videotestsrc num-buffers=%1 pattern=smpte horizontal-speed=6 ! "
                       "video/x-raw,width=1920,height=1080,framerate=30/1,format=I420 ! "
                       "x264enc speed-preset=veryfast key-int-max=30 bitrate=16000 ! mp4mux ! "
                       "filesink name=out")
            .arg(seconds * 30)
            .toUtf8(),
        path);
    // The writer returns an error text, which is empty when the clip was written.
    if (!written.isEmpty()) {
        std::fprintf(stderr, "cannot write the clip: %s\n", qPrintable(written));
        return 1;
    }
    QString reason;
    const VideoCodecs* codecs = VideoCodecsModule::Load(&reason);
    if (!codecs) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    std::vector<double> opens, thumbnails;
    // Each run opens the clip anew, so every timing includes the open.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        const std::unique_ptr<ClipReader> reader = codecs->openClip(path, QSize(), &error);
        // The open is timed up to a decoded first frame, so a reader without one counts as a
        // failure.
        if (!reader || reader->frameAt(0.0).isNull()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        opens.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        ClipInfo info;
        if (codecs->clipThumbnail(path, QSize(320, 240), &info, &error).isNull()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        thumbnails.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("clip: %d s, 1920 x 1080, 30 fps, H.264/MP4\n", seconds);
    std::printf("open to first frame ready: median %.1f ms (of 5)\n", Median(opens));
    std::printf("thumbnail (320 x 240 bound, 1 s in): median %.1f ms (of 5)\n", Median(thumbnails));

    QString error;
    const std::unique_ptr<ClipReader> reader = codecs->openClip(path, QSize(), &error);
    // Started after the open, so only the frame reads are charged.
    const double startProcessor = ProcessorSeconds();
    QElapsedTimer timer;
    timer.start();
    int frames = 0;
    for (int i = 0; i < seconds * 30; ++i) {
        // Asks for the middle of each frame, not its start, so rounding cannot land on a
        // neighbouring frame: frame 0 is asked for at 1/60 s, frame 1 at 1.5/30 = 0.05 s.
        if (!reader->frameAt((i + 0.5) / 30.0).isNull())
            ++frames;
    }
    // Divided by the clip's length below, this gives the share of one core: 4 s of processor time
    // over a 20 s clip prints 0.20.
    const double processor = ProcessorSeconds() - startProcessor;
    std::printf("every frame in order: %d frames, %.2f s elapsed, %.2f s processor time, "
                "%.2f of a core at 30 frames a second, %d seeks\n",
                frames, timer.nsecsElapsed() / 1e9, processor, processor / seconds,
                reader->seeks());
    return 0;
}
