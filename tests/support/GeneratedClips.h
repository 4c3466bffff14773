#pragma once

// Short video clips written with GStreamer for tests and benchmarks. Every frame tells its
// own number: eight bars across the middle are its bits (white for 1, most significant on
// the left), which survive lossy coding and scaling; a red block marks the top-left corner,
// so that a turned picture shows which way it was turned; and the bottom band has a colour
// of its own, so that neighbouring frames differ everywhere.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

struct ClipRecipe {
    int frames = 60;
    int fps = 30;
    QSize size{160, 120};
    // The encoder and muxer, as gst-launch describes them.
    QByteArray encoder = "x264enc speed-preset=ultrafast key-int-max=10 bframes=0";
    QByteArray muxer = "mp4mux";
    // The sound encoder; "" writes no sound.
    QByteArray soundEncoder;
};

inline QImage ClipFramePicture(int index, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    const int width = size.width(), height = size.height();
    painter.fillRect(0, 0, width / 4, height / 4, QColor(255, 0, 0));
    for (int bit = 0; bit < 8; ++bit) {
        const bool set = (index >> (7 - bit)) & 1;
        painter.fillRect(bit * width / 8, height / 3, width / 8, height / 3,
                         set ? Qt::white : Qt::black);
    }
    painter.fillRect(0, 2 * height / 3, width, height - 2 * height / 3,
                     QColor::fromHsv(60 + index * 47 % 240, 200, 220)); // never red
    return picture;
}

// The number a frame of ClipFramePicture shows, read at any scale (not turned).
inline int ClipFrameIndex(const QImage& frame) {
    int index = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const QRgb pixel = frame.pixel((2 * bit + 1) * frame.width() / 16, frame.height() / 2);
        index = index * 2 + (qGray(pixel) > 128 ? 1 : 0);
    }
    return index;
}

// Runs a pipeline until it ends; "" when it ended well, otherwise why not.
inline QString RunUntilEnd(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 120 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    QString error = message ? QString() : QStringLiteral("the pipeline did not end");
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* gerror = nullptr;
        gst_message_parse_error(message, &gerror, nullptr);
        error = QString::fromUtf8(gerror ? gerror->message : "error");
        g_clear_error(&gerror);
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return error;
}

// The pipeline of a gst-launch description whose file sink, named "out", writes path; nullptr
// with the reason in error when the description cannot be made.
inline GstElement* PipelineWritingTo(const QByteArray& description, const QString& path,
                                     QString& error) {
    gst_init(nullptr, nullptr);
    GError* gerror = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &gerror);
    if (!pipeline || gerror) {
        error = QString::fromUtf8(gerror ? gerror->message : "no pipeline");
        g_clear_error(&gerror);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(out, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(out);
    return pipeline;
}

// Writes a file with a gst-launch description whose file sink is named "out"; "" when done.
inline QString WriteWithGst(const QByteArray& description, const QString& path) {
    QString error;
    GstElement* pipeline = PipelineWritingTo(description, path, error);
    if (!pipeline)
        return error;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    return RunUntilEnd(pipeline);
}

// Writes a clip of ClipFramePicture frames 0, 1, 2, …; "" when done, otherwise why not.
inline QString WriteClip(const QString& path, const ClipRecipe& recipe) {
    QByteArray description =
        recipe.muxer + " name=mux ! filesink name=out " +
        QStringLiteral("appsrc name=src format=time caps=video/x-raw,format=BGRx,width=%1,"
                       "height=%2,framerate=%3/1 ! videoconvert ! video/x-raw,format=I420 ! ")
            .arg(recipe.size.width())
            .arg(recipe.size.height())
            .arg(recipe.fps)
            .toUtf8() +
        recipe.encoder + " ! mux.";
    if (!recipe.soundEncoder.isEmpty()) {
        const int buffers = int(double(recipe.frames) / recipe.fps * 48000 / 1024) + 1;
        description += QStringLiteral(" audiotestsrc num-buffers=%1 samplesperbuffer=1024 ! "
                                      "audio/x-raw,rate=48000 ! audioconvert ! ")
                           .arg(buffers)
                           .toUtf8() +
                       recipe.soundEncoder + " ! mux.";
    }
    QString error;
    GstElement* pipeline = PipelineWritingTo(description, path, error);
    if (!pipeline)
        return error;
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    for (int index = 0; index < recipe.frames; ++index) {
        const QImage picture = ClipFramePicture(index, recipe.size);
        GstBuffer* buffer =
            gst_buffer_new_memdup(picture.constBits(), gsize(picture.sizeInBytes()));
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(index, GST_SECOND, recipe.fps);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, recipe.fps);
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    }
    gst_app_src_end_of_stream(GST_APP_SRC(source));
    gst_object_unref(source);
    return RunUntilEnd(pipeline);
}

// Gives an MP4 clip of one video track the rotation a phone records a portrait clip with:
// the track header's matrix turns the stored picture a quarter turn clockwise. (The muxer
// writes no rotation of its own.) False when the file has no track header.
inline bool TurnMp4ClipClockwise(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype header = bytes.indexOf("tkhd");
    if (header < 4 || bytes.at(header + 4) != 0) // version 0 only
        return false;
    // After the type: version and flags, two times, track id, reserved, duration, 8 reserved,
    // layer, group, volume, reserved; then nine 32-bit matrix values.
    const qsizetype matrix = header + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 8 + 2 + 2 + 2 + 2;
    const quint32 values[9] = {0, 0x00010000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000};
    for (int i = 0; i < 9; ++i) {
        for (int b = 0; b < 4; ++b)
            bytes[matrix + i * 4 + b] = char((values[i] >> (24 - 8 * b)) & 0xff);
    }
    file.seek(0);
    return file.write(bytes) == bytes.size();
}
