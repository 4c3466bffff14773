#include "BeatGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double MedianInterval(const QVector<double>& beats) {
    QVector<double> intervals;
    for (int i = 1; i < beats.size(); ++i)
        intervals.append(beats.at(i) - beats.at(i - 1));
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    return intervals.at(intervals.size() / 2);
}

class Onsets {
public:
    Onsets(QVector<double> onsets, double reach) : onsets_(std::move(onsets)), reach_(reach) {
        std::sort(onsets_.begin(), onsets_.end());
    }
    // The onset nearest to t, when one lies within reach.
    std::optional<double> near(double t) const {
        const auto after = std::lower_bound(onsets_.begin(), onsets_.end(), t);
        std::optional<double> best;
        if (after != onsets_.end())
            best = *after;
        if (after != onsets_.begin() && (!best || t - *(after - 1) < *best - t))
            best = *(after - 1);
        if (best && std::abs(*best - t) <= reach_)
            return best;
        return std::nullopt;
    }

private:
    QVector<double> onsets_;
    double reach_;
};

} // namespace

QVector<double> PlaceBeats(QVector<double> trackerBeats, QVector<double> onsets, double seconds) {
    std::sort(trackerBeats.begin(), trackerBeats.end());
    if (trackerBeats.size() < 2)
        return trackerBeats;
    const double period = MedianInterval(trackerBeats);
    if (!(period > 0))
        return trackerBeats;
    // Far enough for the tracker's early placing, near enough not to reach an off-beat.
    const Onsets attacks(std::move(onsets), std::min(period / 4, 0.07));

    QVector<double> anchored;
    for (double beat : trackerBeats) {
        const std::optional<double> onset = attacks.near(beat);
        if (onset && (anchored.isEmpty() || *onset - anchored.last() > period / 2))
            anchored.append(*onset);
    }
    if (anchored.isEmpty())
        return trackerBeats; // nothing confirms the tracker: its own beats are all there is

    QVector<double> placed;
    for (double t = anchored.first() - period; t >= 0;) {
        const std::optional<double> onset = attacks.near(t);
        if (!onset)
            break;
        placed.prepend(*onset);
        t = *onset - period;
    }
    for (int i = 0; i < anchored.size(); ++i) {
        if (i > 0) {
            const double gap = anchored.at(i) - anchored.at(i - 1);
            const int steps = int(std::lround(gap / period));
            for (int step = 1; step < steps; ++step) {
                const double t = anchored.at(i - 1) + gap * step / steps;
                placed.append(attacks.near(t).value_or(t));
            }
        }
        placed.append(anchored.at(i));
    }
    for (double t = placed.last() + period; t <= seconds;) {
        const std::optional<double> onset = attacks.near(t);
        if (!onset)
            break;
        placed.append(*onset);
        t = *onset + period;
    }
    return placed;
}
