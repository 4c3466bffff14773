#include "VideoExport.h"

#include "SoundTrack.h"
#include "VideoCodecs.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace {

// Sound is pushed this far ahead of the frames so that the muxer never waits for it.
constexpr double SoundLeadSeconds = 0.5;

// Read and write for everyone, less the process's umask: the mode of a file the program
// creates anew. The mask is read from /proc, since setting it to read it would change it
// for every thread meanwhile.
mode_t NewFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    mode_t mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 0666 & ~mask;
}

VideoExportResult Failure(const QString& error) {
    VideoExportResult result;
    result.error = error;
    return result;
}

} // namespace

VideoExport::VideoExport(VideoExportRequest request, FrameSourceFactory makeSource)
    : request_(std::move(request)), makeSource_(std::move(makeSource)) {}

qint64 VideoExport::FrameCount(double seconds, int fps) {
    // A frame starting within a microsecond of the end does not count.
    return qint64(std::ceil(seconds * fps - 1e-6));
}

VideoExportResult VideoExport::run(const std::atomic<bool>& cancel, const Progress& progress) {
    QString unloaded;
    const VideoCodecs* codecs = VideoCodecsModule::Load(&unloaded);
    if (!codecs) {
        return Failure(
            QStringLiteral("The video cannot be written: the video export module cannot be "
                           "loaded (%1).")
                .arg(unloaded));
    }
    const QString missing = codecs->missingElements(VideoElements(request_.format));
    if (!missing.isEmpty())
        return Failure(missing);

    const QFileInfo target(request_.file);
    // The file is written under a hidden temporary name beside the target and renamed
    // when complete, so an unfinished video never carries the name.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX.part"));
    if (!target.absoluteDir().exists() || !partial.open()) {
        return Failure(QStringLiteral("Cannot write the video in the folder %1: %2")
                           .arg(Text::ElidedName(QDir::toNativeSeparators(target.absolutePath())),
                                target.absoluteDir().exists() ? partial.errorString()
                                                              : QStringLiteral("no such folder")));
    }
    partial.close();

    std::unique_ptr<FrameSource> source = makeSource_(request_.size);
    VideoExportResult result;
    const double duration = source->duration();
    const qint64 total = FrameCount(duration, request_.fps);
    if (total <= 0) {
        const QString reason = source->endReason();
        return Failure(
            Text::Sentence(QStringLiteral("The slideshow has nothing to show%1")
                               .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)));
    }

    DecodedSound sound;
    if (!request_.soundFile.isEmpty()) {
        QString soundError;
        if (!codecs->decodeSoundFile(request_.soundFile, sound, &soundError))
            result.notes << soundError + QStringLiteral(" The video has no sound.");
    }
    const SoundTrack track(sound, source->soundCues());
    const qint64 trackEnd = qint64(std::llround(double(total) / request_.fps * DecodedSound::Rate));

    const std::unique_ptr<VideoWriter> writer =
        codecs->createWriter(request_.format, request_.size, request_.fps);
    VideoWriter& encoder = *writer;
    if (!encoder.open(partial.fileName()))
        return Failure(QStringLiteral("The video cannot be written: %1").arg(encoder.error()));

    const qint64 soundDelay = encoder.soundDelayFrames();
    // Two frames in turn: a frame equal to the one before (a still slide) is not
    // converted again.
    QImage frames[2] = {QImage(request_.size, QImage::Format_RGB32),
                        QImage(request_.size, QImage::Format_RGB32)};
    QVector<qint16> samples;
    qint64 soundPushed = 0;
    for (qint64 index = 0; index < total; ++index) {
        if (cancel.load()) {
            encoder.abort();
            result.outcome = VideoExportResult::Outcome::Cancelled;
            return result;
        }
        const double lead = double(index) / request_.fps + SoundLeadSeconds;
        const qint64 soundUntil =
            std::min(trackEnd, qint64(std::llround(lead * DecodedSound::Rate)));
        if (soundUntil > soundPushed) {
            samples.resize((soundUntil - soundPushed) * DecodedSound::Channels);
            track.render(soundPushed + soundDelay, soundUntil - soundPushed, samples.data());
            if (!encoder.pushSound(samples.constData(), soundPushed, soundUntil - soundPushed))
                return Failure(
                    QStringLiteral("The video cannot be written: %1").arg(encoder.error()));
            soundPushed = soundUntil;
        }
        QImage& frame = frames[index % 2];
        source->composeFrame(double(index) / request_.fps, frame);
        const bool repeated = index > 0 && frame == frames[(index + 1) % 2];
        if (!(repeated ? encoder.repeatFrame(index) : encoder.pushFrame(frame, index)))
            return Failure(QStringLiteral("The video cannot be written: %1").arg(encoder.error()));
        if (progress)
            progress(index + 1, total);
    }
    if (soundPushed < trackEnd) {
        samples.resize((trackEnd - soundPushed) * DecodedSound::Channels);
        track.render(soundPushed + soundDelay, trackEnd - soundPushed, samples.data());
        encoder.pushSound(samples.constData(), soundPushed, trackEnd - soundPushed);
    }
    if (!encoder.finish())
        return Failure(QStringLiteral("The video cannot be written: %1").arg(encoder.error()));

    // The temporary file was made private to the user; the video gets the permissions any
    // new file of the user's gets. rename() replaces an existing file of that name in one
    // step.
    ::chmod(QFile::encodeName(partial.fileName()).constData(), NewFileMode());
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        return Failure(
            QStringLiteral("The video cannot be saved as %1.")
                .arg(Text::ElidedName(QDir::toNativeSeparators(target.absoluteFilePath()))));
    }
    partial.setAutoRemove(false);
    const QString reason = source->endReason();
    if (!reason.isEmpty())
        result.notes << reason;
    result.outcome = VideoExportResult::Outcome::Complete;
    result.frames = total;
    result.seconds = double(total) / request_.fps;
    return result;
}
