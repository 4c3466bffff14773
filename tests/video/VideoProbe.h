/*
 * ProbeVideo runs one GStreamer pipeline that decodes the file into two app sinks, video converted
 * to I420 and sound to 48 kHz interleaved stereo 16-bit. It drains the video sink first and then
 * the sound sink, turns each frame into RGB with ToRgb, and takes any error from the bus.
 * ProbedVideo holds the frames with their times and the sound in pieces, each paired by index with
 * the time of its first frame, which firstSoundAbove uses to place a click. Psnr scores a probed
 * frame against the one meant.
 */
#pragma once

// Decodes a video file written by the exporter back into frames and sound with GStreamer,
// the way a player would, so that tests can compare what was meant with what plays.

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

struct ProbedFrame {
    double time = 0.0; // presentation time, seconds
    QImage image;
};

struct ProbedVideo {
    bool ok = false;
    QString error;
    QVector<ProbedFrame> frames;
    // Sound at 48 kHz stereo, each sample with its presentation time.
    QVector<double> soundTimes; // time of the first frame of each decoded piece
    QVector<QVector<qint16>> soundPieces;

    // Time of the first sound frame whose magnitude exceeds threshold, or -1.
    double firstSoundAbove(int threshold) const {
        for (int p = 0; p < soundPieces.size(); ++p) {
            const QVector<qint16>& piece = soundPieces.at(p);
            for (qsizetype i = 0; i < piece.size(); ++i) {
                // Samples are interleaved left, right, so index i is frame i / 2: i = 97 in a
                // piece starting at 1.0 s gives 1.0 + 48 / 48000 = 1.001 s.
                if (std::abs(int(piece.at(i))) > threshold)
                    return soundTimes.at(p) + double(i / 2) / 48000.0;
            }
        }
        return -1.0;
    }
};

// BT.709 studio-range YUV 4:2:0 to RGB, rounded (GStreamer's converter truncates).
inline QImage ToRgb(const GstVideoFrame& frame) {
    const int width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
    QImage image(width, height, QImage::Format_RGB32);
    // Rounding before clamping to 0..255 is what sets this result apart from a truncating
    // converter.
    const auto clamp = [](double value) { return int(std::clamp(std::lround(value), 0L, 255L)); };
    for (int y = 0; y < height; ++y) {
        const auto* luma = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)) +
                           y * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
        const auto* u = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1)) +
                        (y / 2) * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1);
        const auto* v = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 2)) +
                        (y / 2) * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The chroma planes have half the width and height, hence row y / 2 and column x / 2.
            // Luma 16 with neutral chroma (128) gives black; luma 235 gives 255 after the 255/219
            // stretch.
            const double l = 1.164384 * (luma[x] - 16), cb = u[x / 2] - 128, cr = v[x / 2] - 128;
            out[x] = qRgb(clamp(l + 1.792741 * cr), clamp(l - 0.213249 * cb - 0.532909 * cr),
                          clamp(l + 2.112402 * cb));
        }
    }
    return image;
}

inline ProbedVideo ProbeVideo(const QString& path) {
    ProbedVideo result;
    gst_init(nullptr, nullptr);
    // Each branch after the decoder has its own queue so neither stalls the other; sync=false lets
    // the sinks take buffers as fast as they are decoded rather than at playback speed.
    const QByteArray description =
        "uridecodebin name=d d. ! queue ! videoconvert ! video/x-raw,format=I420 ! "
        "appsink name=v sync=false d. ! queue ! audioconvert ! audioresample ! "
        "audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=2 ! "
        "appsink name=a sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline || error) {
        result.error = QString::fromUtf8(error ? error->message : "no pipeline");
        g_clear_error(&error);
        return result;
    }
    GstElement* decoder = gst_bin_get_by_name(GST_BIN(pipeline), "d");
    // The uri is set after parsing, so the encoded file URL needs no quoting in the pipeline text;
    // gst_bin_get_by_name returns a reference, dropped straight after.
    g_object_set(decoder, "uri", QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
    gst_object_unref(decoder);
    GstElement* video = gst_bin_get_by_name(GST_BIN(pipeline), "v");
    GstElement* sound = gst_bin_get_by_name(GST_BIN(pipeline), "a");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // gst_app_sink_pull_sample waits for the next sample and returns null at end of stream, which
    // ends the loop; sound buffers meanwhile wait in their own sink.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(video))) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstVideoInfo info;
        GstVideoFrame frame;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
            gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
            // Presentation timestamps are in nanoseconds; dividing by GST_SECOND gives seconds.
            result.frames.append({double(GST_BUFFER_PTS(buffer)) / GST_SECOND, ToRgb(frame)});
            gst_video_frame_unmap(&frame);
        }
        gst_sample_unref(sample);
    }
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sound))) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto* data = reinterpret_cast<const qint16*>(map.data);
            // map.size is in bytes, two per sample.
            result.soundPieces.append(QVector<qint16>(data, data + map.size / 2));
            result.soundTimes.append(double(GST_BUFFER_PTS(buffer)) / GST_SECOND);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    // At most one error is taken from the bus; with none, result.error stays empty.
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        gst_message_parse_error(message, &error, nullptr);
        result.error = QString::fromUtf8(error ? error->message : "error");
        g_clear_error(&error);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(video);
    gst_object_unref(sound);
    gst_object_unref(pipeline);
    // A probe is good only with no bus error and at least one decoded frame; sound may be absent.
    result.ok = result.error.isEmpty() && !result.frames.isEmpty();
    return result;
}

// Peak signal-to-noise ratio of b against a in dB (RGB channels); 99 when identical.
inline double Psnr(const QImage& a, const QImage& b) {
    // Different sizes score 0, the worst value.
    if (a.size() != b.size())
        return 0.0;
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qRed(ra[x]) - qRed(rb[x]);
            const int dg = qGreen(ra[x]) - qGreen(rb[x]);
            const int db = qBlue(ra[x]) - qBlue(rb[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    // The mean squared error is over all three channels; an error of 1 in every channel gives
    // 10·log10(65025), about 48.1 dB.
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}
