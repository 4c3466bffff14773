#pragma once

#include "document/Slideshow.h"
#include "platform/ControlStates.h"

// Marks the open slideshow changed and, unless it is an exported one (which is saved only
// through a new export), enables "Save slideshow". EnableControl also records the state,
// so a following RestoreControls keeps it.
inline void MarkSlideshowChanged(Slideshow& slideshow, ControlStates& states) {
    slideshow.SlideshowChanged = true;
    if (!slideshow.ExportedSlideshow)
        states.EnableControl(QStringLiteral("menuSaveslideshow"));
}
