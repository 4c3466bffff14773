#pragma once

#include <QString>

class Dialogs;

// Turns the JPEG picture at path a quarter turn clockwise, in its file. Asks first when a
// side is not a multiple of 16 pixels; writes "rotated.tmp" in the picture's folder and
// leaves it there. Every failure is reported through dialogs and leaves the picture as
// it was, byte for byte.
void RotateJPEG(const QString& path, Dialogs& dialogs);
