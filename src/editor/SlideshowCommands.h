#pragma once

class ControlStates;

// Which commands the state of the open slideshow allows, set through the window's control
// states. An exported slideshow is changed only through a new export, so it is never saved,
// nor are slots inserted, deleted or added to it.
namespace SlideshowCommands {

// At start-up, before any slideshow is open: nothing to play, edit or save.
void NoSlideshow(ControlStates& states);

// A new, empty slideshow: nothing to play and no slot details; the edit commands only
// when the source strip holds pictures.
void NewSlideshow(ControlStates& states, bool haveSource);

// No slot selected: its display time, zoom and transition cannot be changed.
void NoSlot(ControlStates& states);

// A slideshow file was opened (or was not found): saving and the slot edits follow
// whether it was exported.
void Opened(ControlStates& states, bool exported);

// Slides were read from the opened file: it can be played, saved unless exported, and
// its slots and speeds changed.
void SlidesRead(ControlStates& states, bool exported);

} // namespace SlideshowCommands
