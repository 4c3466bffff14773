/*
 * Decodes a sound file by running a GStreamer pipeline that converts and resamples whatever
 * uridecodebin finds into interleaved 16-bit samples at DecodedSound's rate and channel count,
 * pulled from an appsink on the calling thread. StreamSoundFile checks the file and the needed
 * elements first, then pulls samples until end of stream or an error appears on the bus, passing
 * each buffer to the receiver. DecodeSoundFile wraps it with a receiver that appends every piece
 * to one vector.
 */
#include "SoundDecoder.h"

#include "GstSupport.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

bool StreamSoundFile(const QString& path, SoundReceiver& receiver, QString* error) {
    // An empty refusal means the path can be read; NotAFileReason gets its own wording, and every
    // other refusal is reported as not found.
    const QString refusal = RegularFile::Refusal(path);
    if (!refusal.isEmpty()) {
        *error =
            refusal == RegularFile::NotAFileReason()
                ? QStringLiteral("The sound file %1 %2.").arg(Text::ElidedName(path), refusal)
                : QStringLiteral("The sound file %1 cannot be found.").arg(Text::ElidedName(path));
        return false;
    }
    const QString missing =
        GstSupport::MissingElements({QStringLiteral("uridecodebin"), QStringLiteral("audioconvert"),
                                     QStringLiteral("audioresample"), QStringLiteral("appsink")});
    if (!missing.isEmpty()) {
        *error = missing;
        return false;
    }
    // max-buffers=4 bounds the appsink queue, so decoding stalls while the receiver is busy;
    // sync=false lets it run as fast as decoding allows instead of at playback speed.
    const QByteArray description =
        QStringLiteral("uridecodebin name=source ! audioconvert ! audioresample ! "
                       "audio/x-raw,format=S16LE,layout=interleaved,rate=%1,channels=%2 ! "
                       "appsink name=sink sync=false max-buffers=4")
            .arg(DecodedSound::Rate)
            .arg(DecodedSound::Channels)
            .toUtf8();
    GError* parseError = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &parseError);
    if (!pipeline) {
        *error = QString::fromUtf8(parseError ? parseError->message : "no pipeline");
        g_clear_error(&parseError);
        return false;
    }
    // A pipeline may come back together with a non-fatal parse error; that error is dropped and
    // the pipeline used.
    g_clear_error(&parseError);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    // The absolute path becomes an encoded file URI, so relative paths and characters that need
    // escaping reach uridecodebin intact.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    g_object_set(source, "uri", uri.constData(), nullptr);
    gst_object_unref(source);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    QString failure;
    qint64 received = 0;
    // An error stops the stream without ending it, so the bus is watched between pulls.
    while (failure.isEmpty() && !gst_app_sink_is_eos(GST_APP_SINK(sink))) {
        // The 100 ms timeout keeps the bus checked about ten times a second even while no samples
        // arrive.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), GST_SECOND / 10);
        failure = GstSupport::TakeBusError(pipeline);
        if (!sample)
            continue;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Counts whole interleaved frames: with two channels a 4096-byte buffer gives 1024
            // frames, and bytes of a trailing partial frame are ignored.
            const auto frames = qint64(map.size / (sizeof(qint16) * DecodedSound::Channels));
            if (frames > 0)
                receiver.receive(reinterpret_cast<const qint16*>(map.data), frames);
            received += frames;
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // Stopping the pipeline before dropping the references stops its streaming threads first.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    // A file that decodes without error but yields no frames still fails; with no bus error the
    // sentence has no ": " part.
    if (!failure.isEmpty() || received == 0) {
        *error = Text::Sentence(
            QStringLiteral("The sound file %1 cannot be decoded%2")
                .arg(Text::ElidedName(path),
                     failure.isEmpty() ? QString() : QStringLiteral(": ") + failure));
        return false;
    }
    return true;
}

bool DecodeSoundFile(const QString& path, DecodedSound& sound, QString* error) {
    // Appends each piece to the end of sound.samples, growing it by frames x Channels values.
    class Keeper final : public SoundReceiver {
    public:
        explicit Keeper(DecodedSound& sound) : sound_(sound) {}
        void receive(const qint16* samples, qint64 frames) override {
            const qsizetype count = qsizetype(frames * DecodedSound::Channels);
            const qsizetype at = sound_.samples.size();
            sound_.samples.resize(at + count);
            std::copy(samples, samples + count, sound_.samples.begin() + at);
        }

    private:
        DecodedSound& sound_;
    };
    // Cleared before, so the result holds only this file, and cleared again on failure, so no
    // partial sound is left behind.
    sound.samples.clear();
    Keeper keeper(sound);
    if (StreamSoundFile(path, keeper, error))
        return true;
    sound.samples.clear();
    return false;
}
