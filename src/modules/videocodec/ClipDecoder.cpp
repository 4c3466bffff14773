#include "ClipDecoder.h"

#include "GstSupport.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>
#include <mutex>
#include <vector>

namespace {

// Every wait is bounded: opening (up to the first frame being ready) and each frame. The
// bounds are far above what a sound clip takes even on a busy machine; they only turn a
// decoder that stopped answering into a reason instead of a hang.
constexpr gint64 OpenBoundUs = 30 * G_USEC_PER_SEC;
constexpr gint64 FrameBoundUs = 15 * G_USEC_PER_SEC;
constexpr GstClockTime PullStep = GST_SECOND / 10;
// How long a demuxer may sit stopped, with no stream found, before the clip counts as
// damaged (see waitUntilReady).
constexpr gint64 StalledBoundUs = 3 * G_USEC_PER_SEC;
// A time further ahead than this is sought rather than decoded up to: clips usually carry a
// keyframe every second or two, so a seek costs about as much as this much decoding.
constexpr qint64 SeekAhead = 2 * qint64(GST_SECOND);
// Seeks go this far before the time sought, and the frames from there on are read by their
// times (see seekTo).
constexpr qint64 SeekLead = qint64(GST_SECOND) / 4;
// A time past this is taken as past the end of any clip.
constexpr double LatestTime = 1e6;
// Posted on the bus when the clip turns out to have no video stream.
constexpr const char* NoVideoMessage = "orrisdeck-clip-without-video";
// QImage's RGB32 in memory order.
constexpr const char* FrameFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRx" : "xRGB";

QString CapsName(const GstCaps* caps) {
    if (!caps || gst_caps_get_size(caps) == 0)
        return QString();
    return QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
}

QString Describe(const GstCaps* caps) {
    gchar* text = gst_pb_utils_get_codec_description(caps);
    const QString description = QString::fromUtf8(text ? text : "");
    g_free(text);
    return description;
}

// size made to fit within bound with its proportions kept, never enlarged.
QSize Fitted(QSize size, QSize bound) {
    if (bound.isEmpty() || (size.width() <= bound.width() && size.height() <= bound.height()))
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// A decoded frame that the QImage shows in place, kept mapped until the image lets it go.
struct MappedSample {
    GstSample* sample;
    GstVideoFrame frame;
};

void ReleaseSample(void* info) {
    auto* mapped = static_cast<MappedSample*>(info);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

QImage ImageOf(GstSample* sample) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstCaps* caps = gst_sample_get_caps(sample);
    GstVideoInfo info;
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps))
        return QImage();
    auto* mapped = new MappedSample{gst_sample_ref(sample), {}};
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        gst_sample_unref(mapped->sample);
        delete mapped;
        return QImage();
    }
    GstVideoFrame& frame = mapped->frame;
    return QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                  GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32, ReleaseSample,
                  mapped);
}

struct Frame {
    QImage image;
    qint64 start = 0; // nanoseconds from the clip's start
    qint64 end = -1;  // pts + duration; -1 when the buffer does not say
    bool valid() const { return !image.isNull(); }
};

class ClipDecoder final : public ClipReader {
public:
    ClipDecoder(QString path, QSize bound) : path_(std::move(path)), bound_(bound) {}
    ~ClipDecoder() override;
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    bool open(QString* error);

    const ClipInfo& info() const override { return info_; }
    QImage frameAt(double seconds) override;
    QString error() const override { return error_; }
    int seeks() const override { return seeks_; }

    // The frame at about seconds, got the quickest way: one accurate seek right to it.
    QImage frameNear(double seconds);

private:
    // Called on GStreamer's threads.
    static gboolean AutoplugContinue(GstElement*, GstPad*, GstCaps* caps, gpointer self);
    static void PadAdded(GstElement*, GstPad* pad, gpointer self);
    static void NoMorePads(GstElement*, gpointer self);
    static void ElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self);
    static GstPadProbeReturn CapsSeen(GstPad*, GstPadProbeInfo* probe, gpointer self);

    bool build(QString* failure);
    bool demuxerGaveUp();
    QString waitUntilReady();
    void noteMissingPlugin(GstMessage* message);
    bool pull(Frame* frame);
    bool seekTo(qint64 target);
    void fail(const QString& why);

    const QString path_;
    const QSize bound_;
    GstElement* pipeline_ = nullptr;
    GstElement* flip_ = nullptr;   // owned by the pipeline
    GstElement* filter_ = nullptr; // owned by the pipeline
    GstElement* sink_ = nullptr;   // owned by the pipeline
    ClipInfo info_;
    QString missing_; // what is missing to decode the video: the element and its package

    std::mutex mutex_; // guards what GStreamer's threads write, below
    bool videoLinked_ = false;
    bool noMorePads_ = false;
    bool padsExposed_ = false;
    std::vector<GstElement*> demuxers_; // referenced
    bool soundSeen_ = false;
    QString videoCodec_;
    QString soundCodec_;
    QSize natural_;
    QSize target_;

    Frame held_;               // the frame last answered with
    Frame pending_;            // the frame after it, when already pulled
    bool heldIsFirst_ = false; // held_ is the clip's first frame: it holds for any earlier time
    bool eos_ = false;
    bool failed_ = false;
    qint64 lastStart_ = -1;
    qint64 frameDuration_ = qint64(GST_SECOND) / 30;
    int seeks_ = 0;
    QString error_;
};

ClipDecoder::~ClipDecoder() {
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    for (GstElement* demuxer : demuxers_)
        gst_object_unref(demuxer);
}

gboolean ClipDecoder::AutoplugContinue(GstElement*, GstPad*, GstCaps* caps, gpointer self) {
    auto* decoder = static_cast<ClipDecoder*>(self);
    const QString name = CapsName(caps);
    const std::lock_guard<std::mutex> lock(decoder->mutex_);
    if (name.startsWith(QLatin1String("audio/"))) {
        // The sound is only noted, not decoded: it is handed out as it is and thrown away.
        decoder->soundSeen_ = true;
        if (decoder->soundCodec_.isEmpty())
            decoder->soundCodec_ = Describe(caps);
        return FALSE;
    }
    // The container comes first, then the stream as the demuxer and the parser give it.
    if (name.startsWith(QLatin1String("video/")) && name != QLatin1String("video/x-raw"))
        decoder->videoCodec_ = Describe(caps);
    return TRUE;
}

void ClipDecoder::PadAdded(GstElement*, GstPad* pad, gpointer self) {
    auto* decoder = static_cast<ClipDecoder*>(self);
    {
        const std::lock_guard<std::mutex> lock(decoder->mutex_);
        decoder->padsExposed_ = true;
    }
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool rawVideo = CapsName(caps) == QLatin1String("video/x-raw");
    gst_caps_unref(caps);
    bool first = false;
    if (rawVideo) {
        const std::lock_guard<std::mutex> lock(decoder->mutex_);
        first = !decoder->videoLinked_;
        decoder->videoLinked_ = true;
    }
    if (first) {
        GstPad* target = gst_element_get_static_pad(decoder->flip_, "sink");
        const GstPadLinkReturn linked = gst_pad_link(pad, target);
        gst_object_unref(target);
        if (linked == GST_PAD_LINK_OK)
            return;
        const std::lock_guard<std::mutex> lock(decoder->mutex_);
        decoder->videoLinked_ = false;
    }
    // Every other stream (the sound, a second video) runs into a sink that drops it, so
    // that it never holds up the pictures.
    GstElement* drop = gst_element_factory_make("fakesink", nullptr);
    if (!drop)
        return;
    g_object_set(drop, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE, nullptr);
    gst_bin_add(GST_BIN(decoder->pipeline_), drop);
    GstPad* target = gst_element_get_static_pad(drop, "sink");
    gst_pad_link(pad, target);
    gst_object_unref(target);
    gst_element_sync_state_with_parent(drop);
}

void ClipDecoder::NoMorePads(GstElement*, gpointer self) {
    auto* decoder = static_cast<ClipDecoder*>(self);
    bool linked = false;
    {
        const std::lock_guard<std::mutex> lock(decoder->mutex_);
        decoder->noMorePads_ = true;
        linked = decoder->videoLinked_;
    }
    if (!linked) {
        gst_element_post_message(decoder->pipeline_, gst_message_new_application(
                                                         GST_OBJECT(decoder->pipeline_),
                                                         gst_structure_new_empty(NoVideoMessage)));
    }
}

void ClipDecoder::ElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass =
        factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    if (!klass || !strstr(klass, "Demux"))
        return;
    auto* decoder = static_cast<ClipDecoder*>(self);
    const std::lock_guard<std::mutex> lock(decoder->mutex_);
    decoder->demuxers_.push_back(GST_ELEMENT(gst_object_ref(element)));
}

// A demuxer that fails while decodebin is still starting it has its error swallowed by
// decodebin, and then nothing more happens. Such a demuxer has stopped its reading task
// without having found a single stream.
bool ClipDecoder::demuxerGaveUp() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (padsExposed_)
        return false;
    for (GstElement* demuxer : demuxers_) {
        GstPad* pad = gst_element_get_static_pad(demuxer, "sink");
        GST_OBJECT_LOCK(demuxer);
        const bool noStreams = demuxer->numsrcpads == 0;
        GST_OBJECT_UNLOCK(demuxer);
        const bool stopped = noStreams && pad && gst_pad_get_task_state(pad) == GST_TASK_PAUSED;
        if (pad)
            gst_object_unref(pad);
        if (stopped)
            return true;
    }
    return false;
}

// The picture as videoflip turns it upright: its natural size is noted and the frames are
// scaled to fit the bound from there. A rotation tag arrives after the first caps, so this
// can happen twice before the first frame.
GstPadProbeReturn ClipDecoder::CapsSeen(GstPad*, GstPadProbeInfo* probe, gpointer self) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(probe);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return GST_PAD_PROBE_OK;
    auto* decoder = static_cast<ClipDecoder*>(self);
    int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const int parN = GST_VIDEO_INFO_PAR_N(&info), parD = GST_VIDEO_INFO_PAR_D(&info);
    if (parN > 0 && parD > 0 && parN != parD)
        width = std::max(1, int(std::lround(double(width) * parN / parD)));
    const QSize natural(width, height);
    const QSize target = Fitted(natural, decoder->bound_);
    bool changed = false;
    {
        const std::lock_guard<std::mutex> lock(decoder->mutex_);
        decoder->natural_ = natural;
        changed = target != decoder->target_;
        decoder->target_ = target;
    }
    if (changed) {
        GstCaps* wanted =
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FrameFormat, "width",
                                G_TYPE_INT, target.width(), "height", G_TYPE_INT, target.height(),
                                "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
        g_object_set(decoder->filter_, "caps", wanted, nullptr);
        gst_caps_unref(wanted);
    }
    return GST_PAD_PROBE_OK;
}

bool ClipDecoder::build(QString* failure) {
    pipeline_ = gst_pipeline_new("clip");
    GstElement* source = gst_element_factory_make("uridecodebin", "source");
    flip_ = gst_element_factory_make("videoflip", nullptr);
    GstElement* scale = gst_element_factory_make("videoscale", nullptr);
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    filter_ = gst_element_factory_make("capsfilter", nullptr);
    sink_ = gst_element_factory_make("appsink", nullptr);
    GstElement* elements[] = {source, flip_, scale, convert, filter_, sink_};
    if (std::any_of(std::begin(elements), std::end(elements), [](GstElement* e) { return !e; })) {
        for (GstElement* element : elements) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        flip_ = filter_ = sink_ = nullptr;
        *failure = QStringLiteral("its GStreamer elements cannot be made");
        return false;
    }
    gst_bin_add_many(GST_BIN(pipeline_), source, flip_, scale, convert, filter_, sink_, nullptr);
    if (!gst_element_link_many(flip_, scale, convert, filter_, sink_, nullptr)) {
        *failure = QStringLiteral("its GStreamer elements cannot be linked");
        return false;
    }
    gst_util_set_object_arg(G_OBJECT(flip_), "video-direction", "auto");
    GstCaps* frames = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, FrameFormat,
                                          "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(filter_, "caps", frames, nullptr);
    gst_caps_unref(frames);
    // Decoding runs only a couple of frames ahead of the reader, however long the clip.
    g_object_set(sink_, "sync", FALSE, "max-buffers", guint(2), "drop", FALSE, "enable-last-sample",
                 FALSE, nullptr);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath()).toEncoded();
    g_object_set(source, "uri", uri.constData(), nullptr);
    g_signal_connect(source, "autoplug-continue", G_CALLBACK(AutoplugContinue), this);
    g_signal_connect(source, "pad-added", G_CALLBACK(PadAdded), this);
    g_signal_connect(source, "no-more-pads", G_CALLBACK(NoMorePads), this);
    g_signal_connect(pipeline_, "deep-element-added", G_CALLBACK(ElementAdded), this);
    GstPad* flipped = gst_element_get_static_pad(flip_, "src");
    gst_pad_add_probe(flipped, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, CapsSeen, this, nullptr);
    gst_object_unref(flipped);
    return true;
}

void ClipDecoder::noteMissingPlugin(GstMessage* message) {
    const GstStructure* structure = gst_message_get_structure(message);
    const GValue* detail = structure ? gst_structure_get_value(structure, "detail") : nullptr;
    const GstCaps* caps =
        detail && GST_VALUE_HOLDS_CAPS(detail) ? gst_value_get_caps(detail) : nullptr;
    const QString name = CapsName(caps);
    // The sound is not decoded, so its decoder is not needed.
    if (name.startsWith(QLatin1String("audio/")) || !missing_.isEmpty())
        return;
    const QString element = GstSupport::ElementFor(name);
    if (!element.isEmpty()) {
        missing_ = QStringLiteral("GStreamer element %1 is not installed")
                       .arg(GstSupport::ElementWithPackage(element));
        return;
    }
    gchar* text = gst_missing_plugin_message_get_description(message);
    missing_ = QStringLiteral("no GStreamer element for %1 is installed")
                   .arg(QString::fromUtf8(text ? text : "its video"));
    g_free(text);
}

// Waits until the first frame reached the sink; "" then, otherwise why not.
QString ClipDecoder::waitUntilReady() {
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        const QString busError = GstSupport::TakeBusError(pipeline_);
        return busError.isEmpty() ? QStringLiteral("cannot be played")
                                  : QStringLiteral("cannot be played: %1").arg(busError);
    }
    GstBus* bus = gst_element_get_bus(pipeline_);
    const gint64 deadline = g_get_monotonic_time() + OpenBoundUs;
    QString failure;
    bool ready = false;
    bool noVideo = false;
    gint64 stalledSince = -1;
    while (!ready && !noVideo && failure.isEmpty()) {
        const gint64 now = g_get_monotonic_time();
        const gint64 left = deadline - now;
        if (left <= 0) {
            failure =
                QStringLiteral("did not open within %1 seconds").arg(OpenBoundUs / G_USEC_PER_SEC);
            break;
        }
        if (!demuxerGaveUp()) {
            stalledSince = -1;
        } else if (stalledSince < 0) {
            stalledSince = now;
        } else if (now - stalledSince > StalledBoundUs) {
            failure = QStringLiteral("cannot be played: it is damaged or incomplete");
            break;
        }
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, GstClockTime(std::min<gint64>(left, G_USEC_PER_SEC / 4)) * GST_USECOND,
            GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_APPLICATION |
                           GST_MESSAGE_ELEMENT));
        if (!message)
            continue;
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message))
                noteMissingPlugin(message);
            break;
        case GST_MESSAGE_APPLICATION:
            noVideo = gst_message_has_name(message, NoVideoMessage);
            break;
        case GST_MESSAGE_ERROR: {
            GError* gerror = nullptr;
            gst_message_parse_error(message, &gerror, nullptr);
            failure = QStringLiteral("cannot be played: %1")
                          .arg(QString::fromUtf8(gerror ? gerror->message : "unknown error"));
            g_clear_error(&gerror);
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            ready = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_);
            break;
        default:
            break;
        }
        gst_message_unref(message);
    }
    // A missing-plugin message posted just before the failure is the better reason.
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ELEMENT)) {
        if (gst_is_missing_plugin_message(message))
            noteMissingPlugin(message);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    bool linked = false, allPads = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        linked = videoLinked_;
        allPads = noMorePads_;
    }
    if (!missing_.isEmpty() && !linked)
        return QStringLiteral("cannot be played: %1").arg(missing_);
    if (noVideo || (!linked && (allPads || ready)))
        return QStringLiteral("holds no video stream");
    return failure;
}

bool ClipDecoder::open(QString* error) {
    const auto refuse = [this, error](const QString& why) {
        *error = Text::Sentence(QStringLiteral("The clip %1 %2").arg(Text::ElidedName(path_), why));
        return false;
    };
    const QString refusal = RegularFile::Refusal(path_);
    if (!refusal.isEmpty()) {
        return refuse(refusal == RegularFile::NotAFileReason() ? refusal
                                                               : QStringLiteral("cannot be found"));
    }
    if (QFileInfo(path_).size() == 0)
        return refuse(QStringLiteral("is empty"));
    const QString missing = GstSupport::MissingElementList(
        {QStringLiteral("uridecodebin"), QStringLiteral("videoflip"), QStringLiteral("videoscale"),
         QStringLiteral("videoconvert"), QStringLiteral("appsink")});
    if (!missing.isEmpty()) {
        return refuse(
            QStringLiteral("cannot be played: GStreamer element %1 is not installed").arg(missing));
    }
    QString failure;
    if (!build(&failure))
        return refuse(failure);
    failure = waitUntilReady();
    if (!failure.isEmpty())
        return refuse(failure);

    gint64 duration = 0;
    if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) && duration > 0)
        info_.length = double(duration) / GST_SECOND;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        info_.size = natural_;
        info_.hasSound = soundSeen_;
        info_.videoCodec = videoCodec_;
        info_.soundCodec = soundCodec_;
    }
    GstPad* sinkPad = gst_element_get_static_pad(sink_, "sink");
    if (GstCaps* caps = gst_pad_get_current_caps(sinkPad)) {
        GstVideoInfo video;
        if (gst_video_info_from_caps(&video, caps) && GST_VIDEO_INFO_FPS_N(&video) > 0 &&
            GST_VIDEO_INFO_FPS_D(&video) > 0) {
            info_.frameRate = double(GST_VIDEO_INFO_FPS_N(&video)) / GST_VIDEO_INFO_FPS_D(&video);
            frameDuration_ = qint64(gst_util_uint64_scale_int(
                GST_SECOND, GST_VIDEO_INFO_FPS_D(&video), GST_VIDEO_INFO_FPS_N(&video)));
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(sinkPad);

    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    Frame first;
    if (!pull(&first)) {
        if (failed_) {
            *error = error_;
            return false;
        }
        return refuse(QStringLiteral("holds no pictures"));
    }
    held_ = first;
    heldIsFirst_ = true;
    return true;
}

void ClipDecoder::fail(const QString& why) {
    failed_ = true;
    error_ = Text::Sentence(
        QStringLiteral("The clip %1 cannot be played: %2").arg(Text::ElidedName(path_), why));
}

// The next frame from the sink; false at the end of the clip or when decoding failed.
bool ClipDecoder::pull(Frame* frame) {
    const gint64 deadline = g_get_monotonic_time() + FrameBoundUs;
    while (true) {
        const QString busError = GstSupport::TakeBusError(pipeline_);
        if (!busError.isEmpty()) {
            fail(busError);
            return false;
        }
        if (gst_app_sink_is_eos(GST_APP_SINK(sink_))) {
            eos_ = true;
            return false;
        }
        if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), PullStep)) {
            const GstBuffer* buffer = gst_sample_get_buffer(sample);
            Frame got;
            got.image = ImageOf(sample);
            const GstClockTime pts = buffer ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
            const GstClockTime duration =
                buffer ? GST_BUFFER_DURATION(buffer) : GST_CLOCK_TIME_NONE;
            gst_sample_unref(sample);
            if (!got.valid()) {
                fail(QStringLiteral("a frame of the clip cannot be read"));
                return false;
            }
            // Frames come in presentation order; a frame without a time, or with one that
            // goes back, comes one frame after the one before.
            got.start = GST_CLOCK_TIME_IS_VALID(pts) ? qint64(pts) : lastStart_ + frameDuration_;
            if (lastStart_ >= 0 && got.start < lastStart_)
                got.start = lastStart_ + frameDuration_;
            got.start = std::max<qint64>(got.start, 0);
            got.end = GST_CLOCK_TIME_IS_VALID(pts) && GST_CLOCK_TIME_IS_VALID(duration)
                          ? qint64(pts + duration)
                          : -1;
            lastStart_ = got.start;
            *frame = std::move(got);
            return true;
        }
        if (g_get_monotonic_time() > deadline) {
            fail(QStringLiteral("its decoder stopped answering"));
            return false;
        }
    }
}

// Seeks to a little before target (nanoseconds) and holds the frame there, to be read on
// from by the frames' times. An accurate seek hands over first the frame that holds the time
// sought, known by the seek and not by its time, which GStreamer rewrites to the time sought;
// the frames after it carry their own times. Seeking right to target would not do: in an MP4
// whose first frame starts after 0 (B-frames without an edit list), the frames that hold a
// time start the decoder's segment late, so seeks land up to that offset late; seeking
// SeekLead early and reading on by the times gets the frame decoding from the start shows.
// A time past the last frame finds no frame: the seek then goes back in growing steps until
// one comes.
bool ClipDecoder::seekTo(qint64 target) {
    ++seeks_;
    if (info_.length > 0)
        target = std::min(target, qint64(std::llround(info_.length * GST_SECOND)));
    qint64 at = std::max<qint64>(0, target - SeekLead);
    qint64 step = qint64(GST_SECOND);
    while (true) {
        pending_ = Frame();
        eos_ = false;
        lastStart_ = -1;
        if (!gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     at)) {
            fail(QStringLiteral("it cannot be sought in"));
            return false;
        }
        Frame frame;
        if (pull(&frame)) {
            // Landed past the time sought: seek further back.
            if (frame.start > target && at > 0) {
                at = std::max<qint64>(0, at - step);
                step *= 2;
                continue;
            }
            frame.start = std::min(frame.start, at);
            lastStart_ = frame.start;
            held_ = std::move(frame);
            heldIsFirst_ = at == 0;
            return true;
        }
        if (failed_)
            return false;
        if (at == 0) {
            fail(QStringLiteral("it holds no pictures"));
            return false;
        }
        at = std::max<qint64>(0, at - step);
        step *= 2;
    }
}

QImage ClipDecoder::frameAt(double seconds) {
    if (!held_.valid() || failed_)
        return held_.image;
    const qint64 t = !(seconds > 0.0)
                         ? 0
                         : qint64(std::llround(std::min(seconds, LatestTime) * double(GST_SECOND)));
    if (t < held_.start) {
        if (heldIsFirst_ || !seekTo(t))
            return held_.image;
    } else if (!eos_ && t - held_.start > SeekAhead &&
               !(pending_.valid() && t - pending_.start <= SeekAhead)) {
        if (!seekTo(t))
            return held_.image;
    }
    // Reads on until the next frame starts after t.
    while (!failed_) {
        if (!pending_.valid() && !pull(&pending_))
            break;
        if (t < pending_.start)
            break;
        held_ = std::move(pending_);
        pending_ = Frame();
        heldIsFirst_ = false;
    }
    return held_.image;
}

// A thumbnail need not be the exact frame that holds the time, and reading on from the first
// frame would decode every frame up to it: a seek right to the time decodes from the
// keyframe before it only, and a phone clip has one every second or so.
QImage ClipDecoder::frameNear(double seconds) {
    const qint64 t = qint64(std::llround(std::max(0.0, seconds) * double(GST_SECOND)));
    if (t <= held_.start || failed_)
        return held_.image;
    ++seeks_;
    pending_ = Frame();
    eos_ = false;
    lastStart_ = -1;
    Frame frame;
    if (gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), t) &&
        pull(&frame)) {
        held_ = std::move(frame);
        heldIsFirst_ = false;
        return held_.image;
    }
    return failed_ ? held_.image : frameAt(seconds);
}

std::unique_ptr<ClipDecoder> Open(const QString& path, QSize bound, QString* error) {
    GstSupport::Init();
    auto decoder = std::make_unique<ClipDecoder>(path, bound);
    QString why;
    if (!decoder->open(&why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return decoder;
}

} // namespace

std::unique_ptr<ClipReader> OpenClip(const QString& path, QSize bound, QString* error) {
    return Open(path, bound, error);
}

QImage ClipThumbnail(const QString& path, QSize bound, ClipInfo* info, QString* error) {
    const std::unique_ptr<ClipDecoder> decoder = Open(path, bound, error);
    if (!decoder)
        return QImage();
    if (info)
        *info = decoder->info();
    QImage frame = decoder->frameNear(ClipThumbnailTime(decoder->info().length));
    if (frame.isNull() && error)
        *error = decoder->error();
    return frame;
}
