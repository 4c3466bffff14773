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

// The module's entry point: analyses count mono samples at HeardBeats::Rate.
using TrackBeatsEntry = void (*)(const float* samples, qint64 count, HeardBeats* heard);
