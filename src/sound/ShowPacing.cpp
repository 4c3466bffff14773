#include "ShowPacing.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FrameSeconds = 1.0 / 60.0;
constexpr double Millisecond = 0.001;

QString NoSoundMessage() {
    return QStringLiteral("The slideshow has no sound file. Choose one with Browse first.");
}

QString NoStartMessage() {
    return QStringLiteral("No slide starts the sound, so the show plays none of it. Give the "
                          "first slide the sound position 0 on the Sound tab first.");
}

double WholeMilliseconds(double seconds) {
    return double(Text::RoundHalfEven(seconds * 1000.0)) / 1000.0;
}

bool FollowsMusic(const SlidePlan& plan) {
    return plan.sound == SoundAction::None;
}

// The show laid out with the given display times (written as the file would hold them).
QVector<SlideSpan> LayOut(const Slideshow& show, const ShowSettings& settings,
                          const QVector<SlideMotion>& motions, const QVector<double>& times) {
    Slideshow timed = show;
    for (int slot = 0; slot < times.size(); ++slot)
        timed.slides[slot].Time = Text::FormatDecimal(times.at(slot));
    return LayOutShow(timed, settings, motions);
}

// The last slide that starts the sound, or -1.
int LastSoundStart(const QVector<SlideSpan>& spans) {
    for (int i = spans.size() - 1; i >= 0; --i) {
        if (spans.at(i).plan.sound == SoundAction::SeekAndPlay)
            return i;
    }
    return -1;
}

double SoundEnd(const QVector<SlideSpan>& spans, int start, double soundSeconds) {
    return spans.at(start).start + soundSeconds - spans.at(start).plan.soundPosition;
}

// The new Time fields: a slide whose time did not change keeps its text.
QVector<QString> TimeTexts(const Slideshow& show, const QVector<SlideSpan>& before,
                           const QVector<double>& times) {
    QVector<QString> texts;
    for (int slot = 0; slot < times.size(); ++slot) {
        const bool same = times.at(slot) == before.at(slot).plan.displayTime;
        texts.append(same ? show.slides.at(slot).Time : Text::FormatDecimal(times.at(slot)));
    }
    return texts;
}

QString ChangeText(double before, double after) {
    const double moved = WholeMilliseconds(after - before);
    if (moved == 0)
        return QStringLiteral("the show is as long as before (%1)").arg(ShowLengthText(after));
    return QStringLiteral("the show is %1 s %2 (now %3)")
        .arg(std::abs(moved), 0, 'f', 2)
        .arg(moved > 0 ? QStringLiteral("longer") : QStringLiteral("shorter"))
        .arg(ShowLengthText(after));
}

PaceResult Refused(const QString& message) {
    PaceResult result;
    result.message = message;
    return result;
}

} // namespace

QVector<SoundPiece> SoundPieces(const QVector<SlideSpan>& spans, double soundSeconds) {
    QVector<SoundPiece> pieces;
    const auto close = [&](double at) {
        if (!pieces.isEmpty() && pieces.last().to > at)
            pieces.last().to = std::max(pieces.last().from, at);
    };
    for (const SlideSpan& span : spans) {
        if (span.plan.sound == SoundAction::SeekAndPlay) {
            close(span.start);
            const double left = soundSeconds - span.plan.soundPosition;
            if (left > 0)
                pieces.append({span.start, span.start + left, span.plan.soundPosition});
        } else if (span.plan.sound == SoundAction::SoundOff) {
            close(span.pictureStart);
        }
    }
    return pieces;
}

QString ShowLengthText(double seconds) {
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds, 0, 'f', 2);
    const int minutes = int(seconds / 60);
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds - 60 * minutes, 5, 'f', 2,
                                                    QLatin1Char('0'));
}

PaceResult FitToSound(const Slideshow& show, const ShowSettings& settings,
                      const QVector<SlideMotion>& motions, const PacingSound& sound) {
    if (show.SoundFile.isEmpty() || !(sound.seconds > 0))
        return Refused(NoSoundMessage());
    if (motions.isEmpty())
        return Refused(QStringLiteral("The slideshow has no slides to play."));
    const QVector<SlideSpan> before = LayOutShow(show, settings, motions);
    const int start = LastSoundStart(before);
    if (start < 0)
        return Refused(NoStartMessage());

    // The followers' display times in proportion; all of them 0 count as equal.
    QVector<double> base;
    double baseAfterStart = 0;
    for (int slot = 0; slot < before.size(); ++slot) {
        const bool follows = FollowsMusic(before.at(slot).plan);
        base.append(follows ? before.at(slot).plan.displayTime : 0.0);
        if (follows && slot > start)
            baseAfterStart += base.last();
    }
    const bool anyFollower =
        std::any_of(before.begin() + start + 1, before.end(),
                    [](const SlideSpan& span) { return FollowsMusic(span.plan); });
    if (!anyFollower)
        return Refused(QStringLiteral(
            "No slide follows the music: every slide after the sound starts has a sound "
            "position or Off, and those keep their display times."));
    if (baseAfterStart == 0) {
        for (int slot = 0; slot < base.size(); ++slot)
            base[slot] = FollowsMusic(before.at(slot).plan) ? 1.0 : 0.0;
    }

    const auto timesFor = [&](double factor) {
        QVector<double> times;
        for (int slot = 0; slot < before.size(); ++slot)
            times.append(FollowsMusic(before.at(slot).plan) ? base.at(slot) * factor
                                                            : before.at(slot).plan.displayTime);
        return times;
    };
    const auto mismatch = [&](const QVector<double>& times) {
        const QVector<SlideSpan> spans = LayOut(show, settings, motions, times);
        return spans.last().end - SoundEnd(spans, start, sound.seconds);
    };

    const double shortest = mismatch(timesFor(0.0));
    if (shortest > FrameSeconds) {
        const double heard = sound.seconds - before.at(start).plan.soundPosition;
        return Refused(QStringLiteral("The sound the show plays (%1 s) is shorter than its "
                                      "transitions and the slides that keep their times "
                                      "(%2 s), so the show cannot end with it.")
                           .arg(heard, 0, 'f', 2)
                           .arg(heard + shortest, 0, 'f', 2));
    }
    double low = 0.0, high = 1.0;
    while (mismatch(timesFor(high)) < 0) {
        low = high;
        high *= 2;
        if (high * *std::max_element(base.begin(), base.end()) > MaxDisplaySeconds)
            return Refused(QStringLiteral("The sound is too long to fit the show to it."));
    }
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (mismatch(timesFor(middle)) < 0 ? low : high) = middle;
    }

    // Whole milliseconds, rounded along the running sum so that the errors do not add up.
    QVector<double> times = timesFor(high);
    double exact = 0, written = 0;
    int lastFollower = -1;
    for (int slot = 0; slot < times.size(); ++slot) {
        if (!FollowsMusic(before.at(slot).plan))
            continue;
        exact += times.at(slot);
        times[slot] = std::max(0.0, WholeMilliseconds(exact - written));
        written += times.at(slot);
        lastFollower = slot;
    }
    double left = mismatch(times);
    if (std::abs(left) > Millisecond / 2 && lastFollower > start) {
        times[lastFollower] = std::max(0.0, WholeMilliseconds(times.at(lastFollower) - left));
        left = mismatch(times);
    }
    if (std::abs(left) > FrameSeconds)
        return Refused(QStringLiteral("The show cannot be fitted to the sound within a frame: "
                                      "a zoom's start moves in whole seconds with its slide's "
                                      "display time."));

    PaceResult result;
    result.done = true;
    result.times = TimeTexts(show, before, times);
    result.lengthBefore = before.last().end;
    result.lengthAfter = LayOut(show, settings, motions, times).last().end;
    result.message = QStringLiteral("The show now ends with the sound: %1.")
                         .arg(ChangeText(result.lengthBefore, result.lengthAfter));
    return result;
}

PaceResult SnapToBeats(const Slideshow& show, const ShowSettings& settings,
                       const QVector<SlideMotion>& motions, const PacingSound& sound) {
    if (show.SoundFile.isEmpty() || !(sound.seconds > 0))
        return Refused(NoSoundMessage());
    if (sound.beats.isEmpty())
        return Refused(QStringLiteral("No beats were found in the sound file."));
    if (motions.isEmpty())
        return Refused(QStringLiteral("The slideshow has no slides to play."));
    const QVector<SlideSpan> before = LayOutShow(show, settings, motions);
    if (LastSoundStart(before) < 0)
        return Refused(NoStartMessage());

    QVector<double> times;
    for (const SlideSpan& span : before)
        times.append(span.plan.displayTime);
    int moved = 0, onBeat = 0, changes = 0;
    for (int next = 1; next < times.size(); ++next) {
        const QVector<SlideSpan> spans = LayOut(show, settings, motions, times);
        if (!FollowsMusic(spans.at(next).plan))
            continue; // a slide that starts or stops the sound keeps its moment
        // The sound playing at the change: started by the last start before it, no Off since.
        int started = -1;
        for (int i = next - 1; i >= 0; --i) {
            if (spans.at(i).plan.sound == SoundAction::SeekAndPlay)
                started = i;
            if (spans.at(i).plan.sound != SoundAction::None)
                break;
        }
        if (started < 0)
            continue;
        ++changes;
        const SlideSpan& slide = spans.at(next - 1);
        const double change = spans.at(next).pictureStart;
        const double offset = spans.at(started).start - spans.at(started).plan.soundPosition;
        QVector<double> candidates;
        for (double beat : sound.beats) {
            const double at = offset + beat;
            if (beat >= spans.at(started).plan.soundPosition && beat <= sound.seconds &&
                at - slide.pictureStart >= MinimumSlideSeconds - 1e-9)
                candidates.append(at);
        }
        std::sort(candidates.begin(), candidates.end(), [change](double a, double b) {
            return std::abs(a - change) < std::abs(b - change);
        });
        // The display time counts from the slide's start, a panorama's from when it is in.
        const double shown = slide.transition
                                 ? slide.pictureStart + motions.at(next - 1).transitionSeconds
                                 : slide.pictureStart;
        const double from = slide.plan.panorama ? shown : slide.start;
        for (int c = 0; c < candidates.size() && c < 16; ++c) {
            const double time = WholeMilliseconds(candidates.at(c) - from);
            if (time < 0 || time > MaxDisplaySeconds)
                continue;
            QVector<double> trial = times;
            trial[next - 1] = time;
            const QVector<SlideSpan> tried = LayOut(show, settings, motions, trial);
            if (std::abs(tried.at(next).pictureStart - candidates.at(c)) > Millisecond)
                continue; // a transition or a zoom holds the slide longer
            if (time == times.at(next - 1)) {
                ++onBeat;
            } else {
                times[next - 1] = time;
                ++moved;
            }
            break;
        }
    }
    if (changes == 0)
        return Refused(QStringLiteral("No slide change falls while the sound plays."));

    PaceResult result;
    result.done = true;
    result.times = TimeTexts(show, before, times);
    result.lengthBefore = before.last().end;
    result.lengthAfter = LayOut(show, settings, motions, times).last().end;
    const int left = changes - moved - onBeat;
    result.message =
        QStringLiteral("%1 of %2 slide changes moved to a beat, %3 already on one%4; %5.")
            .arg(moved)
            .arg(changes)
            .arg(onBeat)
            .arg(left > 0 ? QStringLiteral(", %1 held by a transition or a zoom").arg(left)
                          : QString())
            .arg(ChangeText(result.lengthBefore, result.lengthAfter));
    return result;
}
