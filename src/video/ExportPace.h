#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// When to report an export's progress and how long it still takes, from the pace since
// its first frame (planning the show before it does not count).
class ExportPace {
public:
    // True when a report is due: at the first frame, then every intervalMs, and at the end.
    bool due(qint64 done, qint64 total, int intervalMs) {
        if (!clock_.isValid()) {
            clock_.start();
            firstDone_ = done;
            lastReport_ = 0;
            return true;
        }
        if (clock_.elapsed() - lastReport_ < intervalMs && done < total)
            return false;
        lastReport_ = clock_.elapsed();
        return true;
    }

    // Seconds left at the pace so far; -1 until a second of pace is known.
    double secondsLeft(qint64 done, qint64 total) const {
        const double elapsed = clock_.isValid() ? clock_.elapsed() / 1000.0 : 0.0;
        if (elapsed < 1.0 || done <= firstDone_)
            return -1.0;
        return elapsed / double(done - firstDone_) * double(total - done);
    }

private:
    QElapsedTimer clock_;
    qint64 firstDone_ = 0;
    qint64 lastReport_ = 0;
};
