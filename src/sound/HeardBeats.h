#pragma once

#include <QVector>

// What the beat finder module hears in a sound: the beats its tracker places (tempo and
// phase) and the onsets its detector finds, each in seconds from the start.
struct HeardBeats {
    // The module is given mono samples at this rate: fine enough for onsets to the
    // millisecond, coarse enough that a four-minute song is analysed in well under a second.
    static constexpr int Rate = 24000;
    QVector<double> beats;
    QVector<double> onsets;
};

// The module's listener: given a sound's mono samples at HeardBeats::Rate piece by piece as
// they are decoded, it keeps only the tracker's and the detector's state and what they heard.
class BeatListener {
public:
    virtual ~BeatListener() = default;
    // count more samples, continuing the sound where the last call ended.
    virtual void hear(const float* samples, qint64 count) = 0;
    // What was heard so far.
    virtual const HeardBeats& heard() const = 0;
};

// The module's entry point: a new listener at the start of a sound, owned by the caller;
// nullptr when aubio cannot make its tracker.
using MakeBeatListenerEntry = BeatListener* (*)();
