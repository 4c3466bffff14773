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
    explicit Onsets(QVector<double> onsets) : onsets_(std::move(onsets)) {
        std::sort(onsets_.begin(), onsets_.end());
    }
    // The onset nearest to t, when one lies within reach.
    std::optional<double> near(double t, double reach) const {
        const auto after = std::lower_bound(onsets_.begin(), onsets_.end(), t);
        std::optional<double> best;
        if (after != onsets_.end())
            best = *after;
        if (after != onsets_.begin() && (!best || t - *(after - 1) < *best - t))
            best = *(after - 1);
        if (best && std::abs(*best - t) <= reach)
            return best;
        return std::nullopt;
    }

private:
    QVector<double> onsets_;
};

// Where the tracker and the onsets agree. A tracker beat with an onset near is anchored
// there; a run of anchored beats in a row whose onsets lie the same way from the tracker's
// beats each time is locked on. Where the tempo changes, the tracker keeps its old grid for
// a while (several seconds) before it finds the new one: its beats then drift across the
// onsets, falling now near a beat, now near the half beat, and never agree for long.
constexpr int LockedRun = 3;         // anchored beats in a row
constexpr double SameOffset = 0.012; // how far the onsets' offsets from the beats may wander

struct Anchor {
    double tracker;
    double onset;
};

// The locked runs: each the onsets of its beats, and the period they keep.
struct Run {
    QVector<double> beats;
    double period = 0;
};

QVector<Run> LockedRuns(const QVector<double>& tracker, const Onsets& attacks, double reach) {
    QVector<Run> runs;
    QVector<Anchor> run;
    const auto close = [&] {
        if (run.size() >= LockedRun) {
            Run locked;
            for (const Anchor& anchor : run)
                locked.beats.append(anchor.onset);
            locked.period = MedianInterval(locked.beats);
            runs.append(locked);
        }
        run.clear();
    };
    for (double beat : tracker) {
        const std::optional<double> onset = attacks.near(beat, reach);
        if (!onset) {
            close();
            continue;
        }
        const Anchor anchor{beat, *onset};
        // The run ends where the offset wanders or the tracker skips: a beat more or less
        // than the beats before it, or a jump by half a beat when it finds the beat again.
        const auto skips = [&] {
            if (run.size() < 2)
                return false;
            const double interval = anchor.onset - run.last().onset;
            const double before = run.last().onset - run.at(run.size() - 2).onset;
            return std::abs(interval - before) > before / 4;
        };
        const auto wanders = [&] {
            return std::abs((anchor.onset - anchor.tracker) -
                            (run.last().onset - run.last().tracker)) > SameOffset;
        };
        if (!run.isEmpty() && (anchor.onset <= run.last().onset || wanders() || skips()))
            close();
        run.append(anchor);
    }
    close();
    return runs;
}

// Whether two runs keep the same beat: the same tempo, and a whole number of beats between
// the last of one and the first of the other.
bool InStep(const Run& one, const Run& other) {
    const double period = (one.period + other.period) / 2;
    if (std::abs(one.period - other.period) > period * 0.04)
        return false;
    const double beats = (other.beats.first() - one.beats.last()) / period;
    return std::abs(beats - std::round(beats)) < 0.15;
}

// Drops runs out of step with the runs on both sides of them while those two are in step
// with each other: after a break the tracker may come back on the half beats for a while,
// locked on the eighths between the beats, before it finds the beat again. Runs in step
// with each other go together; of three stretches so, the middle one goes when the outer
// two keep the same beat across it.
QVector<Run> WithoutStrayRuns(const QVector<Run>& runs) {
    QVector<QVector<Run>> stretches;
    for (const Run& run : runs) {
        if (stretches.isEmpty() || !InStep(stretches.last().last(), run))
            stretches.append(QVector<Run>());
        stretches.last().append(run);
    }
    QVector<Run> kept;
    for (int i = 0; i < stretches.size(); ++i) {
        const bool stray = i > 0 && i + 1 < stretches.size() &&
                           InStep(stretches.at(i - 1).last(), stretches.at(i + 1).first());
        if (!stray)
            kept += stretches.at(i);
    }
    return kept;
}

// The beats strictly between a and b, two beats the tracker and the onsets agree on, where
// the tracker is not to be trusted. Two ways are tried:
// - an even grid: the number of beats whose even spacing most onsets confirm, of two as
//   good the one whose beat is nearer the tempo on either side. A break without attacks
//   keeps the tempo; a sudden change of tempo that the tracker was slow to follow gets the
//   new one;
// - a walk from a, beat by beat, each beat to the onset next to where the last intervals
//   put it, which follows a tempo that changes gradually. It is taken when it arrives at
//   b, onsets confirm most of its beats, and at least as many as the grid's.
QVector<double> GapBeats(double a, double b, double before, double after, const Onsets& attacks) {
    const double gap = b - a;
    const double slow = std::max(before, after) * 1.3, fast = std::min(before, after) / 1.3;
    const auto strain = [&](double step) {
        return std::min(std::abs(std::log(step / before)), std::abs(std::log(step / after)));
    };
    const int fewest = std::max(1, int(std::floor(gap / slow))),
              most = std::max(fewest, int(std::ceil(gap / fast)));
    int steps = std::max(1, int(std::lround(gap / after)));
    double gridScore = -1e9, gridShare = 0;
    for (int count = fewest; count <= most; ++count) {
        const double step = gap / count;
        if (step < fast || step > slow)
            continue;
        int confirmed = 0;
        for (int k = 1; k < count; ++k)
            confirmed += attacks.near(a + step * k, 0.035) ? 1 : 0;
        const double share = count > 1 ? double(confirmed) / (count - 1) : 1.0;
        if (share - strain(step) > gridScore + 1e-9) {
            gridScore = share - strain(step);
            gridShare = share;
            steps = count;
        }
    }

    QVector<double> walk;
    double last = a, step = before;
    int confirmed = 0;
    while (b - last > step * 1.5 && walk.size() <= most) {
        const double reach = std::min(step / 5, 0.06);
        const std::optional<double> onset = attacks.near(last + step, reach);
        if (onset) {
            step = std::clamp((step + *onset - last) / 2, fast, slow);
            ++confirmed;
        }
        last = onset.value_or(last + step);
        walk.append(last);
    }
    const bool arrives = std::abs(b - last - step) <= std::min(step / 5, 0.06);
    const double walkShare = walk.isEmpty() ? 0.0 : double(confirmed) / walk.size();
    if (arrives && walkShare >= 0.75 && walkShare >= gridShare)
        return walk;

    QVector<double> grid;
    const double even = gap / steps;
    for (int k = 1; k < steps; ++k) {
        const double t = a + even * k;
        grid.append(attacks.near(t, std::min(even / 5, 0.05)).value_or(t));
    }
    return grid;
}

} // namespace

QVector<double> PlaceBeats(QVector<double> trackerBeats, QVector<double> onsets, double seconds) {
    std::sort(trackerBeats.begin(), trackerBeats.end());
    if (trackerBeats.size() < 2)
        return trackerBeats;
    const double period = MedianInterval(trackerBeats);
    if (!(period > 0))
        return trackerBeats;
    const Onsets attacks(std::move(onsets));
    // Far enough for the tracker's early placing, near enough not to reach an off-beat.
    const double reach = std::min(period / 4, 0.07);

    QVector<Run> runs = WithoutStrayRuns(LockedRuns(trackerBeats, attacks, reach));
    if (runs.isEmpty()) {
        // Too short a sound, or the onsets never agree for long: each tracker beat near an
        // onset goes to it.
        Run anchored;
        for (double beat : trackerBeats) {
            if (const std::optional<double> onset = attacks.near(beat, reach))
                anchored.beats.append(*onset);
        }
        if (anchored.beats.isEmpty())
            return trackerBeats; // nothing confirms the tracker: its beats are all there is
        anchored.period = period;
        runs.append(anchored);
    }

    // The runs in turn; between two, the grid is drawn again against the onsets, each beat
    // of it moved to an onset next to it. Never two beats within half a beat: a tracker
    // that first beats twice as fast is not on the music's beats then.
    QVector<double> placed;
    double before = runs.first().period;
    for (const Run& run : runs) {
        const double after = run.period;
        for (double beat : run.beats) {
            if (!placed.isEmpty() && beat - placed.last() <= std::min(before, after) / 2)
                continue;
            if (!placed.isEmpty() && beat - placed.last() > std::min(before, after) * 1.5) {
                placed += GapBeats(placed.last(), beat, before, after, attacks);
            }
            placed.append(beat);
        }
        before = after;
    }
    // Before the first and after the last the grid goes on as long as onsets confirm it.
    const double first = runs.first().period, last = runs.last().period;
    for (double t = placed.first() - first; t >= 0;) {
        const std::optional<double> onset = attacks.near(t, std::min(first / 4, 0.07));
        if (!onset)
            break;
        placed.prepend(*onset);
        t = *onset - first;
    }
    for (double t = placed.last() + last; t <= seconds;) {
        const std::optional<double> onset = attacks.near(t, std::min(last / 4, 0.07));
        if (!onset)
            break;
        placed.append(*onset);
        t = *onset + last;
    }
    return placed;
}
