#pragma once

#include "video/DecodedSound.h"

#include <QString>

// Decodes the file with GStreamer to 16-bit stereo at DecodedSound::Rate, handing each piece
// to receiver as it is decoded; the decoder waits while the receiver is busy, so only a few
// pieces are held at any time. Returns false with error set when the file cannot be read or
// decoded, or holds no sound. Blocks until done.
bool StreamSoundFile(const QString& path, SoundReceiver& receiver, QString* error);

// Decodes the whole file into sound, the same way.
bool DecodeSoundFile(const QString& path, DecodedSound& sound, QString* error);
