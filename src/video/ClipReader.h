#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// What a video clip's container and decoder say about it.
struct ClipInfo {
    double length = 0.0; // seconds; 0 when the container does not say
    QSize size; // natural size in square pixels, upright (the container's rotation applied)
    double frameRate = 0.0; // frames a second; 0 when the container does not say
    bool hasSound = false;
    QString videoCodec; // as GStreamer describes it, e.g. "H.264 (High Profile)"
    QString soundCodec; // "" without sound
};

// Reads the pictures of one clip (its sound is not read). Every call blocks while the clip
// decodes, so a reader is used from a worker thread, never from the window's, and by one
// thread at a time. Decoding runs at most a couple of frames ahead of the last one asked
// for, so memory stays bounded however long the clip.
class ClipReader {
public:
    virtual ~ClipReader() = default;

    virtual const ClipInfo& info() const = 0;

    // The frame whose interval [pts, pts + duration) holds the time seconds from the clip's
    // start: the first frame for a time before it, the last frame for a time past the end.
    // RGB32, upright, no larger than the bound the clip was opened with. Times a little
    // ahead of the last one asked for are read on from there; a time before it or far ahead
    // seeks (an accurate seek, which gives the same pixels as decoding from the start).
    // When decoding fails the frames got before hold, error() says why, and a null image
    // comes back only when there is no frame at all.
    virtual QImage frameAt(double seconds) = 0;

    // "" while decoding goes well; otherwise why it stopped.
    virtual QString error() const = 0;

    // How many seeks the reader has made since it was opened.
    virtual int seeks() const = 0;
};

// Where in a clip of the given length its thumbnail is taken, in seconds: 1 s in, past a
// fade from black at the start; the middle of a clip of 1 to 2 s, which keeps it away from
// both ends; the first frame of a clip shorter than 1 s.
inline double ClipThumbnailTime(double length) {
    if (length >= 2.0)
        return 1.0;
    if (length >= 1.0)
        return length / 2.0;
    return 0.0;
}
