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

namespace {

// One slide change of a snap: the slide before it laid again with another display time.
struct Change {
    SlidePlan plan;            // of the slide before the change
    const SlideMotion* motion; // its motion
    const SlideSpan* previous; // the slide before that, laid, or null
    bool playing;              // whether the sound plays when the slide's turn begins

    // Where the change lands when the slide before it is given `time`.
    double at(double time) const {
        SlidePlan retimed = plan;
        SetDisplayTime(retimed, time);
        bool sounding = playing;
        return LaySlide(retimed, *motion, previous, sounding).end;
    }
};

} // namespace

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
    QVector<double> beats = sound.beats;
    std::sort(beats.begin(), beats.end());
    const double* const beatsEnd =
        std::upper_bound(beats.constData(), beats.constData() + beats.size(), sound.seconds);

    // The show is laid out again as it goes, once: each change is settled in turn and the
    // slides after it follow. A change goes to the beat nearest to where it was, in the
    // sound, among the beats that leave its slide a second at least; so a change moved one
    // way does not carry the later ones off their beats, and a show fitted to the sound
    // still ends with it, when slides after a change that a transition or a zoom holds past
    // its beat have the time to spare to catch up.
    QVector<double> times;
    for (const SlideSpan& span : before)
        times.append(span.plan.displayTime);
    QVector<SlideSpan> spans{before.first()};
    int started = before.first().plan.sound == SoundAction::SeekAndPlay ? 0 : -1;
    int moved = 0, onBeat = 0, changes = 0, afterEnd = 0, unreached = 0;
    for (int next = 1; next < before.size(); ++next) {
        const SlideSpan slide = spans.at(next - 1);
        const Change change{before.at(next - 1).plan, &motions.at(next - 1),
                            next >= 2 ? &spans.at(next - 2) : nullptr,
                            before.at(next - 1).playingBefore};
        // The sound playing at the change: the last start before it, with no Off since.
        const bool sounding = started >= 0;
        const bool follows = FollowsMusic(before.at(next).plan);
        double chosen = -1, chosenBeat = 0, aim = 0;
        if (sounding && follows) {
            ++changes;
            // Show time of the sound file's start, now and before the moves.
            const double offset = spans.at(started).start - spans.at(started).plan.soundPosition;
            const double offsetBefore =
                before.at(started).start - before.at(started).plan.soundPosition;
            aim = before.at(next).pictureStart - offsetBefore; // in the sound
            // The display time counts from the slide's start, a panorama's from when it is in.
            const double shown = slide.transition
                                     ? slide.pictureStart + change.motion->transitionSeconds
                                     : slide.pictureStart;
            const double from = slide.plan.panorama ? shown : slide.start;
            const auto reaches = [&](double beat) {
                const double time = WholeMilliseconds(beat + offset - from);
                if (time < 0 || time > MaxDisplaySeconds)
                    return -1.0;
                const double at = change.at(time);
                if (std::abs(at - (beat + offset)) > Millisecond ||
                    at - slide.pictureStart < MinimumSlideSeconds - 1e-9)
                    return -1.0;
                return time;
            };
            const double floor = slide.pictureStart + MinimumSlideSeconds - offset;
            const double* first =
                std::lower_bound(beats.constData(), beatsEnd,
                                 std::max(spans.at(started).plan.soundPosition, floor - 1e-9));
            if (aim >= sound.seconds) {
                ++afterEnd;
            } else if (first == beatsEnd) {
                ++unreached;
            } else {
                // The beats outward from the aim, nearer first, of two as near the earlier,
                // until one can be reached: past a transition or a zoom that holds the slide.
                const double* after = std::lower_bound(first, beatsEnd, aim);
                const double* below = after;
                for (int tries = 0; tries < 64 && (below > first || after < beatsEnd); ++tries) {
                    const bool takeBelow =
                        below > first &&
                        (after == beatsEnd || aim - *(below - 1) <= *after - aim + 1e-6);
                    const double beat = takeBelow ? *--below : *after++;
                    if ((chosen = reaches(beat)) >= 0) {
                        chosenBeat = beat;
                        break;
                    }
                }
                if (chosen < 0)
                    ++unreached;
            }
        }
        if (chosen >= 0) {
            // A change that was on its beat is counted so even when an earlier move made
            // the slide before it longer or shorter to keep it there.
            ++(std::abs(chosenBeat - aim) < Millisecond ? onBeat : moved);
            if (chosen != times.at(next - 1)) {
                times[next - 1] = chosen;
                SlidePlan retimed = change.plan;
                SetDisplayTime(retimed, chosen);
                bool playing = change.playing;
                spans[next - 1] = LaySlide(retimed, *change.motion, change.previous, playing);
            }
        }
        bool playing = before.at(next).playingBefore;
        spans.append(LaySlide(before.at(next).plan, motions.at(next), &spans.last(), playing));
        if (before.at(next).plan.sound == SoundAction::SeekAndPlay)
            started = next;
        else if (before.at(next).plan.sound == SoundAction::SoundOff)
            started = -1;
    }
    if (changes == afterEnd)
        return Refused(QStringLiteral("No slide change falls while the sound plays."));

    PaceResult result;
    result.done = true;
    result.times = TimeTexts(show, before, times);
    result.lengthBefore = before.last().end;
    result.lengthAfter = spans.last().end;
    QString leftAlone;
    if (afterEnd > 0)
        leftAlone += QStringLiteral(", %1 after the end of the sound left alone").arg(afterEnd);
    if (unreached > 0)
        leftAlone += QStringLiteral(", %1 with no beat in reach before the sound ends left alone")
                         .arg(unreached);
    result.message =
        QStringLiteral("%1 of %2 slide changes moved to a beat, %3 already on one%4; %5.")
            .arg(moved)
            .arg(changes)
            .arg(onBeat)
            .arg(leftAlone)
            .arg(ChangeText(result.lengthBefore, result.lengthAfter));
    return result;
}
