#pragma once

#include "SlideshowHistory.h"
#include "document/Slideshow.h"
#include "platform/ControlStates.h"

// Marks the open slideshow changed and, unless it is an exported one (which is saved only
// through a new export), enables "Save slideshow". EnableControl also records the state,
// so a following RestoreControls keeps it. The window's undo history records the edit: every
// change of the slideshow comes through here once it is made.
inline void MarkSlideshowChanged(Slideshow& slideshow, ControlStates& states,
                                 SlideshowHistory::Join join = SlideshowHistory::Join::Own) {
    slideshow.SlideshowChanged = true;
    if (!slideshow.ExportedSlideshow)
        states.EnableControl(QStringLiteral("menuSaveslideshow"));
    if (SlideshowHistory* history = SlideshowHistory::Of(states.window()))
        history->Commit(slideshow, join);
}
