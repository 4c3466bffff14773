#pragma once

#include "FrameSource.h"
#include "document/Slideshow.h"
#include "player/SlidePlan.h"

// The exporter's frames and sound cues from the player's own composition of an auto show,
// so that the video shows exactly what the live show shows.
FrameSourceFactory ShowFrames(const Slideshow& show, const ShowSettings& settings);
