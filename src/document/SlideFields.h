#pragma once

#include <QString>
#include <QStringList>

// Readers for the encodings of a slide's Zoom, Position and Transition fields.

// A slide's Zoom: "p, x, y" with p the percent of the display time before the zoom
// starts and (x, y) the point zoomed into, in player pixels.
struct ZoomSetting {
    bool present = false;       // the field is not ""
    bool hasThreeParts = false; // it holds p, x and y (x and y may be empty)
    double percent = 0.0;
    double x = 0.0;
    double y = 0.0;

    // A point is set only when both coordinates are greater than 0; a zoom without one
    // is not played.
    bool hasPoint() const { return present && x > 0 && y > 0; }
};
ZoomSetting ReadZoom(const QString& zoom);

// A slide's Position: where the sound stands when the slide starts.
struct SoundPosition {
    enum class Kind {
        Default, // "" or "default": the sound goes on from where it is
        Off,     // "off": the sound stops with this slide
        Seconds  // a position in seconds from the start of the sound file
    };
    Kind kind = Kind::Default;
    double seconds = 0.0;
};
SoundPosition ReadSoundPosition(const QString& position);

enum class TransitionKind { Default, Fade, Cut, BoxOut, WipeLeft, WipeRight, Unknown };

// "" reads as Default; the five names in any case as their kind; anything else Unknown.
TransitionKind ReadTransition(const QString& transition);
// The name shown and written for a kind: "Fade", "Cut", "Box Out", "Wipe Left",
// "Wipe Right"; "" for Default and Unknown.
QString TransitionName(TransitionKind kind);
// The five names in list order.
QStringList TransitionNames();
