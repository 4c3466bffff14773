#pragma once

#include "pictures/ClipStill.h"
#include "pictures/PictureProperties.h"

// The still of a clip's strip cell from the video codec module's clip decoder (loaded on
// first use): its thumbnail frame, upright, no larger than bound, with its length and size.
// When the module cannot be loaded or the clip cannot be played, a null frame with the reason.
// Blocks while the clip decodes: for the thumbnail workers.
ClipStill MakeClipStill(const QString& path, QSize bound);

// What the clip's container says, for the EXIF tab: its length, size, frame rate and codecs;
// the reason in one row when the clip cannot be played. Blocks while the clip opens: for a
// worker.
PropertyListing ClipProperties(const QString& path);
