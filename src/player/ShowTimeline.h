#pragma once

#include "SlidePlan.h"
#include "SlideRendering.h"

#include <QVector>

// How long a slide's moving parts take. They depend on its picture, its transition and the
// rates, never on when the slide shows or for how long, so they are measured once and the
// show can be laid out again for other display times without decoding a picture.
struct SlideMotion {
    double transitionSeconds = 0.0; // its transition in, when it has one
    double zoomSeconds = -1.0;      // its zoom; below 0 when the picture does not zoom
};

// One slide's times in an auto show started at 0.
struct SlideSpan {
    SlidePlan plan;
    double start = 0;        // its turn begins
    double pictureStart = 0; // the picture starts coming in (after the sound's fade-out)
    double end = 0;          // the next slide's turn begins
    bool transition = false;
    bool playingBefore = false; // the sound played when the slide's turn began
};

// The motion of a slide whose picture was rendered as the show renders it.
SlideMotion MeasureSlide(const SlidePlan& plan, const RenderedSlide& rendered,
                         const ShowSettings& settings);

// The next slide's span after `previous` (nullptr for the first slide). soundPlaying says
// whether the sound plays when its turn begins and is updated to after its sound action.
SlideSpan LaySlide(const SlidePlan& plan, const SlideMotion& motion, const SlideSpan* previous,
                   bool& soundPlaying);

// The auto show laid out from the first slot for as many slides as motions holds (the
// slides it plays), with the display times the slideshow holds now. Touches no file.
QVector<SlideSpan> LayOutShow(const Slideshow& show, const ShowSettings& settings,
                              const QVector<SlideMotion>& motions);
