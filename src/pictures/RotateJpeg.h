#pragma once

#include <QByteArray>
#include <QString>

class Dialogs;

// Turns the JPEG picture at path a quarter turn clockwise, in its file. Asks first when the
// turn cannot be lossless; writes "rotated.tmp" in the picture's folder and
// leaves it there. Every failure is reported through dialogs and leaves the picture as
// it was, byte for byte.
//
// With upright set the turn is a quarter turn clockwise of the picture as seen upright:
// for a mirrored EXIF Orientation (2, 4, 5, 7) the stored pixels turn the other way. The
// Orientation tag is kept, so other programs see the same turn.
void RotateJPEG(const QString& path, Dialogs& dialogs, bool upright = false);

// Reports a failed turn through dialogs as "ERROR in subroutine:- RotateJPEG" with the
// description under it.
void ReportRotateError(Dialogs& dialogs, const QString& description);

// The whole file at path, read for a turn; false (reported through dialogs as a failed
// turn) when it cannot be read.
bool ReadForTurn(const QString& path, Dialogs& dialogs, QByteArray* bytes);
