#pragma once

#include <QVector>

// The beats of a sound from what the tracker and the onset detector heard. The tracker
// gives the tempo and the phase but places its beats a little early and takes a few
// seconds to lock on (at first it may beat twice as fast, between the music's beats);
// the onsets are where the sound's attacks really are. So each tracker beat is moved to
// the onset next to it; a tracker beat with no onset near is dropped, and the gaps this
// leaves are filled at the tempo, each filled beat again moved to a near onset. Before the
// first and after the last beat the grid goes on at the tempo as long as onsets confirm it.
// All times in seconds, the result ascending; seconds is the sound's length.
QVector<double> PlaceBeats(QVector<double> trackerBeats, QVector<double> onsets, double seconds);
