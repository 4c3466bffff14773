#pragma once

#include "document/SlideFields.h"

#include <QImage>
#include <QRect>
#include <QString>

// The transitions that bring a slide in over the one on screen. Widget-free: the player and
// the video export compose their frames with the same functions.

// The effect a transition kind plays: the box and the wipes as themselves, every other kind
// (Default, Cut, Unknown) as the fade. The functions below take any kind and play this one.
TransitionKind PlayedEffect(TransitionKind kind);
// Milliseconds between the ticks of a transition with that name: 10 for the wipes and the
// box, 40 for "Panorama", 30 for the fade and any other name.
int TickIntervalMs(const QString& name);
// How long the named transition takes from its first tick to complete, in seconds.
double TransitionSeconds(const QString& name, int fadeRate, int wipeRate);

// A transition's progress as a function of the ticks elapsed. Progress runs to a limit (255
// alpha units for the fade, 100 percent for the others) in steps of the rate's size; once
// the user asks to move on, every tick after the request adds 20.
class TransitionProgress {
public:
    // fadeRate and wipeRate are the slideshow's sliders (1 to 20; others are clamped).
    TransitionProgress(TransitionKind kind, int fadeRate, int wipeRate);

    // Progress after `ticks` ticks (0 before the first tick), never beyond the limit.
    double at(long long ticks) const;
    // The number of ticks after which the transition is complete.
    long long ticksToComplete() const;
    // How long the whole transition takes at one tick every tickMs milliseconds.
    double seconds(int tickMs) const { return double(ticksToComplete()) * tickMs / 1000.0; }
    // Every tick after `ticks` adds 20 (a request to finish fast).
    void hurryAfter(long long ticks);
    bool hurried() const { return hurryFrom_ >= 0; }
    double limit() const { return kind_ == TransitionKind::Fade ? 255.0 : 100.0; }
    TransitionKind kind() const { return kind_; }

private:
    // The step in units of 1/3 so that the fade's "rate / 3" stays exact.
    double rawAt(long long ticks) const;

    TransitionKind kind_;
    int stepThirds_;
    long long hurryFrom_ = -1;
};

// Composes into frame (screen-sized, Format_RGB32) the outgoing image `resting` with the
// share of `incoming` (same size) that `progress` brings in. The frame is fully written.
void ComposeTransition(QImage& frame, const QImage& resting, const QImage& incoming,
                       TransitionKind kind, double progress);

// The part of the screen that the incoming picture covers at that progress (the whole
// screen for the fade, which covers it with partial alpha).
QRect TransitionArea(TransitionKind kind, double progress, const QSize& screen);
