#pragma once

#include "player/ShowTimeline.h"

#include <QString>
#include <QVector>

// The two commands that let the music set the pace of an auto show. Both work on the show's
// timeline as the player and the video export lay it out (LayOutShow over the measured
// motions), change only display times, and write each as a decimal of whole milliseconds,
// as the file holds it.
struct PaceResult {
    bool done = false;
    QString message;        // why nothing changed, or what did
    QVector<QString> times; // done: the new Time field of every slide played, by slot
    double lengthBefore = 0.0;
    double lengthAfter = 0.0;
};

// The sound as a show plays it: where the sound's last start puts its end.
struct PacingSound {
    double seconds = 0.0;  // the sound file's length
    QVector<double> beats; // seconds into the sound file
};

// Scales the display times of the slides that follow the music (Position "Default") by one
// factor, so that the show ends when the sound, started where the show last starts it,
// does. Slides with a position or "Off" keep their times, transitions keep theirs.
PaceResult FitToSound(const Slideshow& show, const ShowSettings& settings,
                      const QVector<SlideMotion>& motions, const PacingSound& sound);

// Moves every slide change into a slide that follows the music to the nearest beat of the
// sound playing then (the moment the slide starts coming in), by changing the display time
// of the slide before it; no slide is left shorter than MinimumSlideSeconds. Run again, it
// changes nothing.
PaceResult SnapToBeats(const Slideshow& show, const ShowSettings& settings,
                       const QVector<SlideMotion>& motions, const PacingSound& sound);

constexpr double MinimumSlideSeconds = 1.0;

// A length of the show as the messages give it: "2:03.45" or "45.30 s".
QString ShowLengthText(double seconds);

// A stretch of the show during which the sound plays: from show time `from` to `to`, the
// sound file from `soundAt` on.
struct SoundPiece {
    double from = 0.0;
    double to = 0.0;
    double soundAt = 0.0;
};

// Where the sound plays in a laid-out show: each slide with a position starts it there, a
// slide with "Off" stops it (its fade included), and it stops at its own end.
QVector<SoundPiece> SoundPieces(const QVector<SlideSpan>& spans, double soundSeconds);
