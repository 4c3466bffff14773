#pragma once

#include <QString>
#include <algorithm>
#include <cmath>

// The one sound player of the program, shared by the editor and the show.
class SoundPlayer {
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    virtual ~SoundPlayer() = default;

    // Setting a path opens that file (it does not start playing); "" closes it.
    // Reading gives the open file's path, "" when none is open.
    virtual void setFileName(const QString& path) = 0;
    virtual QString fileName() const = 0;
    // Whether opening a file starts playing it; the program always sets it false.
    virtual void setAutoStart(bool autoStart) = 0;
    // Length of the open file in seconds; 0 when none or unreadable.
    virtual double duration() const = 0;
    // Position in seconds; setting it while playing moves playback there; it survives stop.
    virtual double position() const = 0;
    virtual void setPosition(double seconds) = 0;
    // Volume in hundredths of a decibel: 0 is full volume, -600 is 6 dB lower.
    virtual int volume() const = 0;
    virtual void setVolume(int hundredthsOfDb) = 0;
    virtual PlayState playState() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Halts playback keeping the position.
    virtual void stop() = 0;
    // Whether played sound can be heard: false when the system offers no sound output, in
    // which case playing still runs (and keeps time) in silence.
    virtual bool hasOutput() const { return true; }
};

// The linear gain of a volume in hundredths of a decibel, 10^(v / 2000); volumes above 0 dB
// give full volume (1.0), as no output amplifies.
inline double GainForVolume(int hundredthsOfDb) {
    return std::min(1.0, std::pow(10.0, hundredthsOfDb / 2000.0));
}
