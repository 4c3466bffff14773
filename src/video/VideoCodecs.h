#pragma once

#include "ClipReader.h"
#include "DecodedSound.h"
#include "VideoFormat.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QImage;

// Writes frames and sound into a video file. Frames are QImage RGB32 of the set size,
// sound is 16-bit stereo at 48 kHz. push calls block while the encoder is behind, so
// memory stays bounded; use it off the user-interface thread.
class VideoWriter {
public:
    virtual ~VideoWriter() = default;

    // Starts writing to path; false with error() set otherwise.
    virtual bool open(const QString& path) = 0;
    // Frame number index (shown from index / fps on).
    virtual bool pushFrame(const QImage& frame, qint64 index) = 0;
    // Frame number index shows the same picture as the frame pushed before it.
    virtual bool repeatFrame(qint64 index) = 0;
    // count stereo frames of sound starting at track frame first.
    virtual bool pushSound(const qint16* samples, qint64 first, qint64 count) = 0;
    // Frames of sound by which the sound encoder starts late in the file: AAC's priming
    // frames, which MP4 players play before the sound proper. The exporter feeds the
    // sound this far ahead so it plays in step with the pictures.
    virtual qint64 soundDelayFrames() const = 0;
    // Ends both streams and waits until the file is complete.
    virtual bool finish() = 0;
    // Stops at once; the file is left incomplete.
    virtual void abort() = 0;

    virtual QString error() const = 0;
};

// The media side of the program over GStreamer: the video export's encoding and sound
// decoding, and the reading of video clips. It lives in a module of its own, loaded on first
// use, so that the program starts without loading GStreamer. Every call may be made from any
// thread.
class VideoCodecs {
public:
    // "" when every element can be made; otherwise a message naming each missing element
    // and the Debian package that holds it.
    virtual QString missingElements(const QStringList& elements) const = 0;
    // Decodes the whole sound file. Returns false with error set when the file cannot be
    // read or decoded. Blocks until done.
    virtual bool decodeSoundFile(const QString& path, DecodedSound& sound,
                                 QString* error) const = 0;
    // Decodes the sound file, handing each piece to receiver as it comes, so that only the
    // pieces in flight are held. Returns false with error set when the file cannot be read
    // or decoded (receiver may have been given the part before the failure). Blocks until done.
    virtual bool streamSoundFile(const QString& path, SoundReceiver& receiver,
                                 QString* error) const = 0;
    // A writer of this format, not yet open.
    virtual std::unique_ptr<VideoWriter> createWriter(VideoFormat format, QSize size,
                                                      int fps) const = 0;
    // Opens the clip at path for reading its frames, no larger than bound (an empty bound
    // keeps the natural size; a smaller clip is not enlarged), with its first frame decoded.
    // nullptr with error set to a sentence saying why when the clip cannot be played: not a
    // regular file, empty, damaged, without a video stream, or needing a GStreamer element
    // that is not installed (named with its Debian package). Blocks, for a bounded time.
    virtual std::unique_ptr<ClipReader> openClip(const QString& path, QSize bound,
                                                 QString* error) const = 0;
    // The clip's thumbnail: its frame at about ClipThumbnailTime (got by one seek, without
    // the care frameAt takes to be exact), upright, no larger than bound,
    // with what the clip says about itself in info. A null image with error set when the
    // clip cannot be played, as for openClip.
    virtual QImage clipThumbnail(const QString& path, QSize bound, ClipInfo* info,
                                 QString* error) const = 0;

protected:
    ~VideoCodecs() = default;
};

namespace VideoCodecsModule {

// The module's codecs, loading it on first use; nullptr when it cannot be loaded, with
// the reason in reason.
const VideoCodecs* Load(QString* reason);

} // namespace VideoCodecsModule
