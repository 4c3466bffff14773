#pragma once

#include "ShowTimeline.h"
#include "SlidePlan.h"
#include "SlideStage.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

// What the show does to the sound when a slide begins, in show time.
struct SoundCue {
    double time = 0;
    enum Kind { Seek, Off, Default } kind = Default;
    double position = 0; // seconds into the sound, for Seek
};

// An auto show as a function of time: what the screen shows at time t of a show started at
// 0 with no commands given. Widget-free (no window, no timer, no sound player): the live
// player composes its frames through the same stages and the video export calls this.
class AutoShowComposer {
public:
    AutoShowComposer(const Slideshow& show, const ShowSettings& settings);
    ~AutoShowComposer();

    // Composes into frame (screen-sized, Format_RGB32) the show at time t. Calls come with
    // non-decreasing t; after the end the last frame stays.
    void composeFrame(double t, QImage& frame);
    // When the show ends: at the first empty slot, missing or undecodable picture, or after
    // the last slot. May decode pictures to find out.
    double duration();
    // The sound actions in show time (none without a sound file).
    QVector<SoundCue> soundCues();
    // Why the show ended early (a missing or damaged picture); "" at a normal end.
    QString endReason() const { return endReason_; }
    // The slot whose picture ended the show early, -1 at a normal end (known once the show
    // was laid out to its end), and why in the user's words.
    int endSlot() const { return endSlot_; }
    const PictureFault& endFault() const { return endFault_; }
    // Every slide's times, and how long each one's moving parts take (LayOutShow lays the
    // show out again from them for other display times). May decode pictures to find out.
    QVector<SlideSpan> timeline();
    QVector<SlideMotion> motions();

private:
    using Timing = SlideSpan;

    // Plans the next slide after the ones known; false when the show ends there.
    bool planNext(const RenderedSlide* rendered);
    RenderRequest requestFor(const SlidePlan& plan) const;
    void enter(int index);

    Slideshow show_;
    ShowSettings settings_;
    QVector<Timing> timings_;
    QVector<SlideMotion> motions_;
    bool ended_ = false;
    bool soundPlaying_ = false;
    QString endReason_;
    int endSlot_ = -1;
    PictureFault endFault_;

    int current_ = -1; // the slide whose stage is built
    std::unique_ptr<SlideStage> stage_;
    QImage screen_;              // what the screen showed before the current slide
    RenderedSlide lastRendered_; // the picture planNext rendered last, for enter()
    int lastRenderedIndex_ = -1;
};
