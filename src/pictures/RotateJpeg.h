#pragma once

#include <QString>

class Dialogs;

// Turns the JPEG picture at path a quarter turn clockwise, in its file. Asks first when the
// turn cannot be lossless; writes "rotated.tmp" in the picture's folder and
// leaves it there. Every failure is reported through dialogs and leaves the picture as
// it was, byte for byte.
void RotateJPEG(const QString& path, Dialogs& dialogs);
