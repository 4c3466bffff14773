#pragma once

#include "video/DecodedSound.h"

#include <QString>

// Decodes the whole file with GStreamer to 16-bit stereo at DecodedSound::Rate. Returns
// false with error set when the file cannot be read or decoded. Blocks until done.
bool DecodeSoundFile(const QString& path, DecodedSound& sound, QString* error);
