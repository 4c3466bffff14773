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

// The title of every message about a failed turn.
inline const char* const TurnFailureTitle = "Turn picture";

// Reports a failed turn through dialogs, titled TurnFailureTitle: "ERROR in subroutine:- "
// and the routine that failed (RotateJPEG for a JPEG, RotatePicture for the types turned by
// rewriting) with the description under it.
void ReportRotateError(Dialogs& dialogs, const QString& description,
                       const char* routine = "RotateJPEG");

// The whole file at path, read for a turn; false (reported through dialogs as a failed turn
// of routine) when it cannot be read, or is not a regular file.
bool ReadForTurn(const QString& path, Dialogs& dialogs, QByteArray* bytes,
                 const char* routine = "RotateJPEG");
