#pragma once

#include "DecodedSound.h"
#include "FrameSource.h"

#include <QVector>

// The sound of a show as the live player makes it: a slide's position seeks there and
// plays at -6 dB, "Off" fades out as SoundFade describes and stops, "Default"
// lets the sound run on; the sound stops at its own end. The plan of what plays when is
// built up front from the cues; the samples are produced in pieces as the video needs
// them, so a long show needs no track-sized buffer.
class SoundTrack {
public:
    // sound may be empty (no sound file, or one that could not be decoded): silence.
    SoundTrack(const DecodedSound& sound, const QVector<TrackCue>& cues);

    // Writes count stereo frames starting at track frame first (at DecodedSound::Rate)
    // into out, interleaved L, R.
    void render(qint64 first, qint64 count, qint16* out) const;

private:
    // From track frame start on (until the next piece), the sound plays from source frame
    // sourceStart; fadeStart >= 0 marks a fade that began at that track frame.
    struct Piece {
        qint64 start = 0;
        qint64 sourceStart = 0;
        bool playing = false;
        qint64 fadeStart = -1;
    };

    const DecodedSound& sound_;
    QVector<Piece> pieces_;
};
