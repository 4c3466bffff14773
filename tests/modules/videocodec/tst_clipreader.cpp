/*
 * Tests the ClipReader returned by VideoCodecs against short clips generated in a temporary
 * folder: probed properties, scaling to a bound, upright turning of a rotated clip, frame choice
 * after seeks, forward reading without seeks, thumbnails and refusal messages. Each clip is
 * decoded once from start to end with a separate GStreamer pipeline into reference frames, cached
 * by name in references_. Frames from the reader are then compared pixel for pixel with those
 * references. WithoutH264Decoders hides H.264 decoders for the one refusal that needs none
 * installed.
 */
#include "support/GeneratedClips.h"
#include "video/VideoCodecs.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <optional>
#include <sys/stat.h>

namespace {

struct ReferenceFrame {
    // Presentation time in nanoseconds, as taken from the buffer.
    qint64 pts = 0;
    QImage image;
};

// Every frame of a clip decoded from the start to the end, through the same conversion the
// reader uses but with no seek and no rule of its own.
QVector<ReferenceFrame> DecodeFromStart(const QString& path) {
    QVector<ReferenceFrame> frames;
    const QByteArray description =
        "uridecodebin name=d ! videoflip video-direction=auto ! videoscale ! videoconvert ! "
        "video/x-raw,format=BGRx,pixel-aspect-ratio=1/1 ! appsink name=sink sync=false";
    // Errors from parsing are not collected; a pipeline that cannot be built yields an empty frame
    // list.
    GstElement* pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline)
        return frames;
    GstElement* decoder = gst_bin_get_by_name(GST_BIN(pipeline), "d");
    // The path is turned into an encoded file URI, so names with spaces or other special
    // characters reach the decoder intact.
    g_object_set(decoder, "uri", QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
    gst_object_unref(decoder);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // sync=false lets the sink take frames as fast as they decode. The pull returns null at end of
    // stream or after 60 s, which ends the loop.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 60 * GST_SECOND)) {
        GstVideoInfo info;
        gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The view only wraps the mapped buffer, using the stride from the caps for row
            // padding. copy() takes the pixels out before the buffer is unmapped.
            const QImage view(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                              GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32);
            frames.append({qint64(GST_BUFFER_PTS(buffer)), view.copy()});
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // Stopping the pipeline before dropping the references releases its threads and buffers.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

qint64 Nanoseconds(double seconds) {
    // Rounds rather than truncates, so that 1/30 s becomes 33333333 ns and not one less through
    // floating-point error.
    return qint64(std::llround(seconds * 1e9));
}

// The frame that holds time in a clip decoded from the start: the last one that starts at or
// before it, or the first.
const ReferenceFrame& FrameHolding(const QVector<ReferenceFrame>& frames, double time) {
    // Starts at 0 so a time before every frame's start falls back to the first frame. For example,
    // -0.5 s in the H.264 clip, whose first frame starts after 0, gives frame 0. Frames must not
    // be empty.
    qsizetype found = 0;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // Keeps the last match, relying on frames being in presentation order.
        if (frames.at(i).pts <= Nanoseconds(time))
            found = i;
    }
    return frames.at(found);
}

// Which way a picture of ClipFramePicture stands: its red corner block.
bool RedAt(const QImage& frame, double x, double y) {
    // Fractions pick the pixel: 0.95 of a 120-wide frame is column 114.
    const QColor colour = frame.pixelColor(int(x * frame.width()), int(y * frame.height()));
    return colour.red() > 200 && colour.green() < 80 && colour.blue() < 80;
}

// Takes every H.264 decoder out of automatic choice for as long as it lives, as if none
// were installed.
class WithoutH264Decoders {
public:
    WithoutH264Decoders() {
        GstCaps* h264 = gst_caps_from_string("video/x-h264");
        // GST_RANK_NONE as the minimum lists decoders of every rank, including those already out
        // of automatic choice.
        GList* decoders =
            gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
        for (GList* item = decoders; item; item = item->next) {
            auto* factory = GST_ELEMENT_FACTORY(item->data);
            if (!gst_element_factory_can_sink_any_caps(factory, h264))
                continue;
            const auto feature = GST_PLUGIN_FEATURE(factory);
            // Keeps its own reference, because the list freed below holds the only other one.
            ranks_.append({GST_PLUGIN_FEATURE(gst_object_ref(feature)),
                           gst_plugin_feature_get_rank(feature)});
            // Rank NONE keeps the factory out of automatic decoder selection while it stays
            // installed.
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        }
        gst_plugin_feature_list_free(decoders);
        gst_caps_unref(h264);
    }
    ~WithoutH264Decoders() {
        // Puts each saved rank back and drops the reference taken in the constructor.
        for (const auto& [feature, rank] : ranks_) {
            gst_plugin_feature_set_rank(feature, rank);
            gst_object_unref(feature);
        }
    }

private:
    QVector<std::pair<GstPluginFeature*, guint>> ranks_;
};

} // namespace

class ClipReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void probes_data();
    void probes();
    void frameRule_data();
    void frameRule();
    void readsForwardWithoutSeeking_data();
    void readsForwardWithoutSeeking();
    void thumbnail_data();
    void thumbnail();
    void refusals_data();
    void refusals();

private:
    QString clip(const QString& name) const { return folder_.filePath(name); }
    const QVector<ReferenceFrame>& reference(const QString& name);

    QTemporaryDir folder_;
    const VideoCodecs* codecs_ = nullptr;
    // Reference decodes, made on first use by reference() and kept for later data rows.
    QHash<QString, QVector<ReferenceFrame>> references_;
};

void ClipReaderTest::initTestCase() {
    QVERIFY(folder_.isValid());
    QString reason;
    // A null result fails the whole test case with the loader's reason.
    codecs_ = VideoCodecsModule::Load(&reason);
    QVERIFY2(codecs_, qPrintable(reason));

    // 2 s at 30 frames a second, a keyframe every 10; its B-frames put the first frame's
    // time after 0.
    ClipRecipe h264;
    h264.encoder = "x264enc speed-preset=ultrafast key-int-max=10 bframes=2";
    h264.soundEncoder = "avenc_aac";
    QCOMPARE(WriteClip(clip("h264.mp4"), h264), QString());
    ClipRecipe vp8;
    vp8.frames = 36;
    vp8.fps = 24;
    vp8.encoder = "vp8enc deadline=1 keyframe-max-dist=8";
    vp8.muxer = "webmmux";
    QCOMPARE(WriteClip(clip("vp8.webm"), vp8), QString());
    // A default recipe is used as 2 s in the thumbnail rows, as is the one for h264.mp4.
    QCOMPARE(WriteClip(clip("plain.mp4"), ClipRecipe()), QString());
    ClipRecipe mid;
    mid.frames = 45; // 1.5 s
    QCOMPARE(WriteClip(clip("mid.mp4"), mid), QString());
    ClipRecipe brief;
    brief.frames = 15; // 0.5 s
    QCOMPARE(WriteClip(clip("brief.mp4"), brief), QString());
    ClipRecipe portrait;
    portrait.frames = 45;
    QCOMPARE(WriteClip(clip("portrait.mp4"), portrait), QString());
    // The stored picture stays 160x120 and the turn is applied when read, so readers must show it
    // 120x160.
    QVERIFY(TurnMp4ClipClockwise(clip("portrait.mp4")));
}

const QVector<ReferenceFrame>& ClipReaderTest::reference(const QString& name) {
    auto found = references_.find(name);
    if (found == references_.end())
        found = references_.insert(name, DecodeFromStart(clip(name)));
    return *found;
}

void ClipReaderTest::probes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<double>("length");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("frameRate");
    QTest::addColumn<bool>("hasSound");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("soundCodec");
    QTest::addColumn<QSize>("frameSize");

    QTest::newRow("H.264 in MP4 with sound")
        << "h264.mp4" << QSize() << 2.0 << QSize(160, 120) << 30.0 << true << "H.264"
        << "AAC" << QSize(160, 120);
    QTest::newRow("VP8 in WebM, no sound")
        << "vp8.webm" << QSize() << 1.5 << QSize(160, 120) << 24.0 << false << "VP8"
        << "" << QSize(160, 120);
    // 160x120 into 80x80 scales by 0.5, giving 80x60. The probed size stays the stored one.
    QTest::newRow("scaled down to the bound")
        << "h264.mp4" << QSize(80, 80) << 2.0 << QSize(160, 120) << 30.0 << true << "H.264"
        << "AAC" << QSize(80, 60);
    // A bound larger than the clip leaves the frame at its own size.
    QTest::newRow("not enlarged") << "vp8.webm" << QSize(1920, 1080) << 1.5 << QSize(160, 120)
                                  << 24.0 << false << "VP8"
                                  << "" << QSize(160, 120);
    QTest::newRow("portrait, upright")
        << "portrait.mp4" << QSize() << 1.5 << QSize(120, 160) << 30.0 << false << "H.264"
        << "" << QSize(120, 160);
    // Upright 120x160 into 60x60 scales by 0.375, giving 45x60.
    QTest::newRow("portrait, bounded")
        << "portrait.mp4" << QSize(60, 60) << 1.5 << QSize(120, 160) << 30.0 << false << "H.264"
        << "" << QSize(45, 60);
}

void ClipReaderTest::probes() {
    QFETCH(QString, name);
    QFETCH(QSize, bound);
    QFETCH(double, length);
    QFETCH(QSize, size);
    QFETCH(double, frameRate);
    QFETCH(bool, hasSound);
    QFETCH(QString, videoCodec);
    QFETCH(QString, soundCodec);
    QFETCH(QSize, frameSize);
    QString error;
    const std::unique_ptr<ClipReader> reader = codecs_->openClip(clip(name), bound, &error);
    QVERIFY2(reader, qPrintable(error));
    const ClipInfo& info = reader->info();
    QVERIFY2(std::abs(info.length - length) < 0.05, qPrintable(QString::number(info.length)));
    QCOMPARE(info.size, size);
    QCOMPARE(info.frameRate, frameRate);
    QCOMPARE(info.hasSound, hasSound);
    // The codec is checked as a substring, since the full description may hold more words.
    QVERIFY2(info.videoCodec.contains(videoCodec), qPrintable(info.videoCodec));
    if (soundCodec.isEmpty())
        QCOMPARE(info.soundCodec, QString());
    else
        QVERIFY2(info.soundCodec.contains(soundCodec), qPrintable(info.soundCodec));
    const QImage frame = reader->frameAt(0.0);
    QCOMPARE(frame.size(), frameSize);
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    // Upright: the red block of the stored picture's top-left corner is where the turn puts it.
    const bool portrait = size.height() > size.width();
    // The stored top-left red block lands top-right after a clockwise turn. For a portrait clip it
    // is looked for there, and its absence is checked at the other corner.
    QVERIFY(RedAt(frame, portrait ? 0.95 : 0.05, 0.05));
    QVERIFY(!RedAt(frame, portrait ? 0.05 : 0.95, 0.05));
    QCOMPARE(reader->error(), QString());
}

void ClipReaderTest::frameRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");      // a frame number, whose start the time is taken from
    QTest::addColumn<double>("offset"); // seconds after that start
    QTest::addColumn<int>("index");     // the frame number that holds the time

    const struct {
        const char* name;
        int frames;
        double fps;
        int keyframe; // a keyframe other than the first
    } clips[] = {{"h264.mp4", 60, 30.0, 20}, {"vp8.webm", 36, 24.0, 16}};
    for (const auto& c : clips) {
        const auto row = [&](const char* what, int from, double offset, int index) {
            QTest::addRow("%s: %s", c.name, what)
                << QString::fromLatin1(c.name) << from << offset << index;
        };
        // Frame numbers count from 0, so the H.264 clip's last frame is 59 and the VP8 clip's is
        // 35.
        const int last = c.frames - 1;
        row("the first frame's start", 0, 0.0, 0);
        row("before the first frame", 0, -0.5, 0);
        row("middle of the first frame", 0, 0.5 / c.fps, 0);
        row("on a frame's start", 17, 0.0, 17);
        // One millisecond before frame 17 starts is still inside frame 16.
        row("just before a frame's start", 17, -0.001, 16);
        row("middle of a frame", 13, 0.5 / c.fps, 13);
        row("on a keyframe", c.keyframe, 0.0, c.keyframe);
        row("just before a keyframe", c.keyframe, -0.001, c.keyframe - 1);
        row("middle of the last frame", last, 0.5 / c.fps, last);
        // One frame length after the last frame's start has no next frame, so the last one still
        // holds.
        row("at the end", last, 1.0 / c.fps, last);
        row("past the end", last, 5.0, last);
    }
}

// The frame got after a seek is, pixel for pixel, the frame decoding from the start shows at
// that time, and it is the frame whose interval holds the time.
void ClipReaderTest::frameRule() {
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(double, offset);
    QFETCH(int, index);
    const QVector<ReferenceFrame>& frames = reference(name);
    QVERIFY(from < frames.size());
    // Times are built from the reference decode's own timestamps, so offsets are relative to real
    // frame starts, not to multiples of 1/fps.
    const double time = double(frames.at(from).pts) / 1e9 + offset;
    const QImage& expected = FrameHolding(frames, time).image;
    // Checks the table row against the reference before the reader is judged.
    QCOMPARE(ClipFrameIndex(expected), index);

    QString error;
    const std::unique_ptr<ClipReader> reader = codecs_->openClip(clip(name), QSize(), &error);
    QVERIFY2(reader, qPrintable(error));
    // First far past the end, so that every time in the table is reached by seeking back.
    const QImage last = reader->frameAt(100.0);
    QCOMPARE(ClipFrameIndex(last), frames.size() - 1);
    QVERIFY(last == frames.constLast().image);
    const int seeksBefore = reader->seeks();
    const QImage frame = reader->frameAt(time);
    QCOMPARE(ClipFrameIndex(frame), index);
    QVERIFY(frame == expected);
    if (index < frames.size() - 1)
        QCOMPARE(reader->seeks(), seeksBefore + 1);
    QCOMPARE(reader->error(), QString());
}

void ClipReaderTest::readsForwardWithoutSeeking_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("fps");
    QTest::newRow("H.264") << "h264.mp4" << 30.0;
    QTest::newRow("VP8") << "vp8.webm" << 24.0;
}

// Times that move on a little at a time read the clip on, frame after frame, each the one
// whose interval holds the time, without a single seek; past the end the last frame holds.
void ClipReaderTest::readsForwardWithoutSeeking() {
    QFETCH(QString, name);
    QFETCH(double, fps);
    const QVector<ReferenceFrame>& frames = reference(name);
    QVERIFY(!frames.isEmpty());
    QString error;
    const std::unique_ptr<ClipReader> reader = codecs_->openClip(clip(name), QSize(), &error);
    QVERIFY2(reader, qPrintable(error));
    // Two reads per frame, plus six more that run three frame lengths past the end. For H.264's 60
    // frames that is 126 steps, and steps 120 to 125 expect frame 59.
    const int steps = 2 * int(frames.size()) + 6;
    for (int step = 0; step < steps; ++step) {
        // Two times within every frame, from the first frame's start.
        const double time = double(frames.first().pts) / 1e9 + (step + 0.25) / (2 * fps);
        const QImage frame = reader->frameAt(time);
        const int expected = std::min(step / 2, int(frames.size()) - 1);
        QCOMPARE(ClipFrameIndex(frame), expected);
        QVERIFY(frame == frames.at(expected).image);
    }
    // Small forward steps must be served by reading on, never by seeking.
    QCOMPARE(reader->seeks(), 0);
    QCOMPARE(reader->error(), QString());
}

void ClipReaderTest::thumbnail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("index");

    // At 30 frames a second, one second in is frame 30.
    QTest::newRow("2 s: one second in") << "plain.mp4" << QSize(160, 120) << 30;
    // The middle of 1.5 s is 0.75 s, which is 22.5 frames in, inside frame 22.
    QTest::newRow("1.5 s: the middle") << "mid.mp4" << QSize(160, 120) << 22;
    // Here the first frame is expected, not the middle, which would be frame 7.
    QTest::newRow("0.5 s: the first frame") << "brief.mp4" << QSize(160, 120) << 0;
    // An index of -1 makes the test check orientation instead of the frame number.
    QTest::newRow("portrait: upright") << "portrait.mp4" << QSize(120, 160) << -1;
}

void ClipReaderTest::thumbnail() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, index);
    ClipInfo info;
    QString error;
    // A 256x256 bound is larger than every clip, so thumbnails keep the clip's own size.
    const QImage thumbnail = codecs_->clipThumbnail(clip(name), QSize(256, 256), &info, &error);
    QVERIFY2(!thumbnail.isNull(), qPrintable(error));
    QCOMPARE(thumbnail.size(), size);
    QCOMPARE(info.size, size);
    if (index >= 0) {
        QCOMPARE(ClipFrameIndex(thumbnail), index);
    } else {
        QVERIFY(RedAt(thumbnail, 0.95, 0.05));
        QVERIFY(!RedAt(thumbnail, 0.05, 0.05));
    }
}

void ClipReaderTest::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // Each reason is matched as a substring of the error, after the common "The clip <path> "
    // start.
    QTest::newRow("empty") << "empty.mp4"
                           << "is empty.";
    QTest::newRow("random bytes") << "noise.mp4"
                                  << "cannot be played: ";
    QTest::newRow("cut short") << "cut.mp4"
                               << "cannot be played: ";
    QTest::newRow("sound only") << "sound.mp4"
                                << "holds no video stream.";
    QTest::newRow("missing") << "nothing.mp4"
                             << "cannot be found.";
    QTest::newRow("a folder") << "folder.mp4"
                              << "is not a file.";
    QTest::newRow("a named pipe") << "pipe.mp4"
                                  << "is not a file.";
    // brief.mp4 is a valid clip. This row fails only because the test hides every H.264 decoder.
    QTest::newRow("no decoder installed")
        << "brief.mp4"
        << "cannot be played: GStreamer element avdec_h264 (package gstreamer1.0-libav) is not "
           "installed.";
}

// A clip that cannot be played is refused at once with the reason, never with a crash or a
// wait without end.
void ClipReaderTest::refusals() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = clip(name);
    if (name == QLatin1String("empty.mp4")) {
        QFile file(path);
        // Opening for writing and closing without writing leaves a zero-byte file.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (name == QLatin1String("noise.mp4")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray noise(64 * 1024, '\0');
        // A fixed seed makes the bytes the same on every run.
        quint32 state = 12345;
        for (char& byte : noise) {
            state = state * 1103515245u + 12345u;
            byte = char(state >> 24);
        }
        file.write(noise);
    } else if (name == QLatin1String("cut.mp4")) {
        // Relies on h264.mp4 written by initTestCase, and keeps its first half.
        QFile whole(clip("h264.mp4"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(bytes.size() / 2));
    } else if (name == QLatin1String("sound.mp4")) {
        QCOMPARE(WriteWithGst("audiotestsrc num-buffers=50 ! audioconvert ! avenc_aac ! mp4mux ! "
                              "filesink name=out",
                              path),
                 QString());
    } else if (name == QLatin1String("folder.mp4")) {
        QVERIFY(QDir(folder_.path()).mkpath(name));
    } else if (name == QLatin1String("pipe.mp4")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Held in an optional so the decoders stay hidden only through this row's two calls, then are
    // restored when it goes out of scope.
    std::optional<WithoutH264Decoders> withoutDecoders;
    if (reason.contains(QLatin1String("avdec_h264")))
        withoutDecoders.emplace();

    QString error;
    QVERIFY(!codecs_->openClip(path, QSize(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("The clip %1 ").arg(path)), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    ClipInfo info;
    QString thumbnailError;
    // The thumbnail path must refuse with the same reason as openClip.
    QVERIFY(codecs_->clipThumbnail(path, QSize(64, 64), &info, &thumbnailError).isNull());
    QVERIFY2(thumbnailError.startsWith(QStringLiteral("The clip %1 ").arg(path)),
             qPrintable(thumbnailError));
    QVERIFY2(thumbnailError.contains(reason), qPrintable(thumbnailError));
}

QTEST_GUILESS_MAIN(ClipReaderTest)
#include "tst_clipreader.moc"
