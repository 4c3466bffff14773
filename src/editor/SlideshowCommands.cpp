/*
 * Switches named menu entries and controls on or off through ControlStates for each stage of a
 * slideshow: none open, a new one, no slot selected, opened, and slides read. Each function
 * touches only the names it lists, so every other name keeps whatever an earlier call set, and the
 * result depends on the order in which the stages are called.
 */
#include "SlideshowCommands.h"

#include "platform/ControlStates.h"

#include <initializer_list>

namespace {

void Enable(ControlStates& states, std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) {
        if (on)
            states.EnableControl(QLatin1String(name));
        else
            states.DisableControl(QLatin1String(name));
    }
}

} // namespace

namespace SlideshowCommands {

void NoSlideshow(ControlStates& states) {
    Enable(states, {"menuPlay", "menuEdit", "menuSaveslideshow"}, false);
}

void NewSlideshow(ControlStates& states, bool haveSource) {
    // Play stays off for a new slideshow until SlidesRead turns it on.
    Enable(states, {"menuPlay"}, false);
    if (haveSource)
        Enable(states, {"menuEdit", "menuAddAll", "menuInsertSlide", "menuDeleteSlide"}, true);
    else
        Enable(states, {"menuEdit"}, false);
}

void NoSlot(ControlStates& states) {
    Enable(states,
           {"cmbDisplayTime", "cmbPreZoom", "cmbTrans", "btnSetZoom", "btnClearZoom", "lblXY"},
           false);
}

void Opened(ControlStates& states, bool exported) {
    // The four entries follow the one flag both ways: off for an exported slideshow, on otherwise.
    Enable(states, {"menuSaveslideshow", "menuInsertSlide", "menuDeleteSlide", "menuAddAll"},
           !exported);
}

void SlidesRead(ControlStates& states, bool exported) {
    Enable(states, {"menuPlay"}, true);
    // Saving is only switched on here; for an exported slideshow it stays as Opened left it.
    if (!exported)
        Enable(states, {"menuSaveslideshow"}, true);
    Enable(states,
           {"cmbDisplayTime", "cmbPreZoom", "btnSetZoom", "btnClearZoom", "lblXY", "cmbTrans",
            "slFadeRate", "slWipeRate", "slZoomSpeed"},
           true);
}

} // namespace SlideshowCommands
