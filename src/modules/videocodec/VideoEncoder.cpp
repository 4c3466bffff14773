/*
 * Writes a video file by feeding raw I420 frames and 16-bit sound into two appsrc elements of a
 * GStreamer pipeline built from a text description: x264 and AAC into MP4, or VP9 and Opus into
 * WebM, both ending in a file sink. open must succeed before pushFrame, repeatFrame and pushSound;
 * each push stamps times from the frame index or sample position and checks the bus, so an
 * element's error becomes error_. finish sends end of stream on both sources and waits for the
 * file to complete. abort, also run by finish and the destructor, tears the pipeline down.
 */
#include "VideoEncoder.h"

#include "FrameConversion.h"
#include "GstSupport.h"

#include <QImage>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace {

// Raw frames queued before a push waits for the encoder.
constexpr int QueuedFrames = 4;

qint64 FrameBytes(QSize size) {
    // Full-size luma plus two quarter-size chroma planes: 1920 x 1080 takes 3,110,400 bytes.
    return qint64(size.width()) * size.height() * 3 / 2;
}

// max-bytes holds four frames and block=false keeps a push from waiting inside appsrc; waitForRoom
// does the waiting.
QString Description(VideoFormat format, QSize size, int fps) {
    // The key frame interval keeps seeking in the file quick: one every two seconds.
    const QString video =
        QStringLiteral("appsrc name=video format=time block=false max-bytes=%1 "
                       "caps=video/x-raw,format=I420,colorimetry=bt709,width=%2,height=%3,"
                       "framerate=%4/1 ! ")
            .arg(FrameBytes(size) * QueuedFrames)
            .arg(size.width())
            .arg(size.height())
            .arg(fps);
    const QString sound =
        QStringLiteral("appsrc name=sound format=time block=false "
                       "caps=audio/x-raw,format=S16LE,layout=interleaved,rate=%1,channels=%2 ! "
                       "audioconvert ! ")
            .arg(DecodedSound::Rate)
            .arg(DecodedSound::Channels);
    // key-int-max is two seconds of frames: 60 at 30 fps.
    if (format == VideoFormat::Mp4) {
        return video +
               QStringLiteral("x264enc speed-preset=veryfast pass=quant quantizer=20 "
                              "bframes=0 key-int-max=%1 ! video/x-h264,profile=high ! "
                              "mp4mux name=mux ! filesink name=file ")
                   .arg(fps * 2) +
               sound + QStringLiteral("avenc_aac bitrate=192000 ! mux.");
    }
    return video +
           QStringLiteral("vp9enc deadline=1 cpu-used=8 row-mt=true threads=2 end-usage=cq "
                          "cq-level=18 max-quantizer=40 target-bitrate=%1 keyframe-max-dist=%2 ! "
                          "webmmux name=mux ! filesink name=file ")
               .arg(qint64(size.width()) * size.height() * fps / 6)
               .arg(fps * 2) +
           sound + QStringLiteral("opusenc bitrate=160000 ! mux.");
}

QString MessageText(GstMessage* message) {
    GError* gerror = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &gerror, &debug);
    QString text = QString::fromUtf8(gerror ? gerror->message : "unknown error");
    // A sink that cannot write says so in general words ("Error while writing to file");
    // the system's reason ("No space left on device", "File too large") is the last line
    // of the message's details.
    if (gerror && gerror->domain == GST_RESOURCE_ERROR && debug) {
        // The details are split into lines so only the last one is taken as the system's reason.
        const QStringList lines = QString::fromUtf8(debug).split(QLatin1Char('\n'));
        const QString reason = lines.last().trimmed();
        // The reason is added only when it is non-empty, holds no '/', and is not already part of
        // the message.
        if (!reason.isEmpty() && !reason.contains(QLatin1Char('/')) && !text.contains(reason))
            text += QStringLiteral(" (%1)").arg(reason);
    }
    g_clear_error(&gerror);
    g_free(debug);
    return text;
}

} // namespace

VideoEncoder::VideoEncoder(VideoFormat format, QSize size, int fps)
    : format_(format), size_(size), fps_(fps) {}

VideoEncoder::~VideoEncoder() {
    abort();
}

bool VideoEncoder::open(const QString& path) {
    // VideoElements lists what the format needs; a missing element fails before any pipeline is
    // built.
    error_ = GstSupport::MissingElements(VideoElements(format_));
    if (!error_.isEmpty())
        return false;
    GError* parseError = nullptr;
    pipeline_ =
        gst_parse_launch(Description(format_, size_, fps_).toUtf8().constData(), &parseError);
    // Any parse error counts as failure here, even when a pipeline came back.
    if (!pipeline_ || parseError) {
        error_ = QString::fromUtf8(parseError ? parseError->message : "no pipeline");
        g_clear_error(&parseError);
        return false;
    }
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline_), "file");
    // filesink takes a file-system name, hence the local 8-bit encoding.
    g_object_set(file, "location", path.toLocal8Bit().constData(), nullptr);
    gst_object_unref(file);
    // These references are kept until abort releases them.
    video_ = gst_bin_get_by_name(GST_BIN(pipeline_), "video");
    sound_ = gst_bin_get_by_name(GST_BIN(pipeline_), "sound");
    // A failed start may already have posted the element's own error; the generic sentence is only
    // the fallback.
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        checkBus();
        if (error_.isEmpty())
            error_ = QStringLiteral("The encoder could not start.");
        return false;
    }
    // A start that goes on asynchronously can succeed while an error is already waiting, so the
    // bus is read once more.
    return checkBus();
}

bool VideoEncoder::checkBus() {
    GstBus* bus = gst_element_get_bus(pipeline_);
    // Takes one waiting error without blocking.
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message)
        return error_.isEmpty();
    error_ = MessageText(message);
    gst_message_unref(message);
    return false;
}

// The video source does not block when it is full: a push that waited there would wait
// for ever once an element fails (a full disk stops the file sink, and with it the
// frames). Waiting here watches the bus instead, and ends with the element's error.
bool VideoEncoder::waitForRoom() {
    // Waits until at most three frames are queued, so the next fits under the four-frame
    // max-bytes: at 1920 x 1080 the limit is 12,441,600 bytes and the wait ends at 9,331,200.
    const quint64 room = quint64(FrameBytes(size_) * (QueuedFrames - 1));
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* message = nullptr;
    while (!message && gst_app_src_get_current_level_bytes(GST_APP_SRC(video_)) > room)
        message = gst_bus_timed_pop_filtered(bus, 2 * GST_MSECOND, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message)
        return true;
    error_ = MessageText(message);
    gst_message_unref(message);
    return false;
}

bool VideoEncoder::pushBuffer(GstElement* source, GstBuffer* buffer, quint64 pts,
                              quint64 duration) {
    // Only video waits for room; sound buffers go straight to their source.
    if (source == video_ && !waitForRoom()) {
        gst_buffer_unref(buffer);
        return false;
    }
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DURATION(buffer) = duration;
    // The source takes ownership of the buffer whatever the result.
    const GstFlowReturn flow = gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    // The bus comes first, so an element's own error wins over the bare flow name.
    if (!checkBus())
        return false;
    if (flow != GST_FLOW_OK) {
        error_ = QStringLiteral("The encoder stopped (%1).")
                     .arg(QString::fromUtf8(gst_flow_get_name(flow)));
        return false;
    }
    return true;
}

bool VideoEncoder::pushFrame(const QImage& frame, qint64 index) {
    if (!pipeline_)
        return false;
    // Times come from index x second / fps without overflow, and each duration is the gap to the
    // next frame's time: at 30 fps the durations run 33,333,333, 33,333,333, 33,333,334 ns, so
    // three frames end at exactly one second.
    const quint64 pts = gst_util_uint64_scale(quint64(index), GST_SECOND, quint64(fps_));
    const quint64 next = gst_util_uint64_scale(quint64(index + 1), GST_SECOND, quint64(fps_));
    GstVideoInfo info;
    // The video info gives the buffer size and each plane's offset and stride for these caps, so
    // the converted planes land where downstream expects them.
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, guint(size_.width()),
                              guint(size_.height()));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        error_ = QStringLiteral("Out of memory for a frame.");
        return false;
    }
    // Frames in any other format are first converted into a temporary RGB32 copy.
    RgbToI420(frame.format() == QImage::Format_RGB32 ? frame
                                                     : frame.convertToFormat(QImage::Format_RGB32),
              map.data + info.offset[0], info.stride[0], map.data + info.offset[1], info.stride[1],
              map.data + info.offset[2], info.stride[2]);
    gst_buffer_unmap(buffer, &map);
    if (lastFrame_)
        gst_buffer_unref(lastFrame_);
    // The encoder keeps its own reference for repeatFrame, while pushBuffer hands the other
    // reference to the source.
    lastFrame_ = gst_buffer_ref(buffer);
    return pushBuffer(video_, buffer, pts, next - pts);
}

bool VideoEncoder::repeatFrame(qint64 index) {
    if (!pipeline_ || !lastFrame_)
        return false;
    const quint64 pts = gst_util_uint64_scale(quint64(index), GST_SECOND, quint64(fps_));
    const quint64 next = gst_util_uint64_scale(quint64(index + 1), GST_SECOND, quint64(fps_));
    // A new buffer sharing the picture's memory, with its own times.
    return pushBuffer(video_, gst_buffer_copy(lastFrame_), pts, next - pts);
}

bool VideoEncoder::pushSound(const qint16* samples, qint64 first, qint64 count) {
    if (!pipeline_)
        return false;
    if (count <= 0)
        return true;
    // Times come from the sample position at DecodedSound::Rate, so first = Rate lands at exactly
    // one second.
    const quint64 pts = gst_util_uint64_scale(quint64(first), GST_SECOND, DecodedSound::Rate);
    const quint64 end =
        gst_util_uint64_scale(quint64(first + count), GST_SECOND, DecodedSound::Rate);
    // count counts frames, not samples: 1024 two-channel frames make 4096 bytes.
    const gsize bytes = gsize(count) * DecodedSound::Channels * sizeof(qint16);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_fill(buffer, 0, samples, bytes);
    return pushBuffer(sound_, buffer, pts, end - pts);
}

qint64 VideoEncoder::soundDelayFrames() const {
    // The AAC encoder primes with one frame of 1024 samples; Opus in WebM records its
    // pre-skip in the file and decoders drop it themselves.
    return format_ == VideoFormat::Mp4 ? 1024 : 0;
}

bool VideoEncoder::finish() {
    if (!pipeline_)
        return false;
    // Both sources must end so the muxer can finish the file; the wait below has no time limit and
    // ends at the first end of stream or error.
    gst_app_src_end_of_stream(GST_APP_SRC(video_));
    gst_app_src_end_of_stream(GST_APP_SRC(sound_));
    GstBus* bus = gst_element_get_bus(pipeline_);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        error_ = MessageText(message);
    if (message)
        gst_message_unref(message);
    // Taken before abort, which does not touch error_, so error() still explains a false result.
    const bool complete = error_.isEmpty();
    abort();
    return complete;
}

// Can be called more than once: a later call finds pipeline_ null and only clears lastFrame_.
void VideoEncoder::abort() {
    if (lastFrame_)
        gst_buffer_unref(lastFrame_);
    lastFrame_ = nullptr;
    if (!pipeline_)
        return;
    // The pipeline is stopped before the references are dropped, so its threads have ended and the
    // file is closed.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(video_);
    gst_object_unref(sound_);
    gst_object_unref(pipeline_);
    pipeline_ = video_ = sound_ = nullptr;
}
