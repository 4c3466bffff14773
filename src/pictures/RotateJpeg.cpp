/*
 * Turns a JPEG file a quarter turn in place. It reads the whole file, parses its header and picks
 * the direction, which is reversed for a mirrored EXIF Orientation when upright is set. It asks
 * the user only when the turn would re-encode, then writes the turned bytes to a temporary file
 * beside the picture before replacing the picture. ReadForTurn and ReportRotateError are shared
 * with the rewriting path, which passes its own routine name so that its messages name it.
 */
#include "RotateJpeg.h"

#include "RotatedFile.h"
#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegTransform.h"
#include "pictures/PictureNames.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Message lines are joined with CR LF.
const QString CrLf = QStringLiteral("\r\n");

// Only a turn by the re-encoding path loses quality, so only that one is asked about.
bool MayLoseQuality(const JpegHeader& header, QuarterTurn turn, const QString& path) {
    // A file whose name is not a JPEG's is turned without asking, even when the turn re-encodes.
    return !JpegTransform::TurnsLosslessly(header, turn) && IsJpegFile(path);
}

bool UserAcceptsQualityLoss(Dialogs& dialogs) {
    const QString text =
        QStringLiteral("Picture width or height is not an exact multiple of 16") + CrLf +
        QStringLiteral("Rotating the picture may cause a small loss of quality") + CrLf +
        QStringLiteral("If this important, then you should save a copy of your original file") +
        CrLf + CrLf + QStringLiteral("Rotate?");
    // Only a Yes answer lets the turn go on; any other answer leaves the file untouched.
    return dialogs.message(text, QStringLiteral("File quality"), Dialogs::Buttons::YesNo,
                           Dialogs::Icon::Warning) == Dialogs::Answer::Yes;
}

} // namespace

void ReportRotateError(Dialogs& dialogs, const QString& description, const char* routine) {
    dialogs.message(QStringLiteral("ERROR in subroutine:- ") + QLatin1String(routine) + CrLf +
                        QStringLiteral(" (") + description + QStringLiteral(")"),
                    QLatin1String(TurnFailureTitle), Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

bool ReadForTurn(const QString& path, Dialogs& dialogs, QByteArray* bytes, const char* routine) {
    QFile file;
    QString reason;
    // When the path is not a regular file, the elided name is put before the reason so the message
    // says which file; other reasons are shown as given.
    if (!RegularFile::OpenForReading(file, path, &reason)) {
        ReportRotateError(dialogs,
                          reason == RegularFile::NotAFileReason()
                              ? QStringLiteral("%1 %2").arg(Text::ElidedName(path), reason)
                              : reason,
                          routine);
        return false;
    }
    *bytes = file.readAll();
    // readAll can stop early on a read error; checking error() keeps a short read from being
    // turned and written back.
    if (file.error() != QFileDevice::NoError) {
        ReportRotateError(dialogs, file.errorString(), routine);
        return false;
    }
    return true;
}

void RotateJPEG(const QString& path, Dialogs& dialogs, bool upright) {
    QByteArray original;
    if (!ReadForTurn(path, dialogs, &original))
        return;

    const JpegHeader header = JpegTransform::ReadHeader(original);
    if (!header.ok) {
        ReportRotateError(dialogs, header.error);
        return;
    }
    // A mirror turns the direction of a turn round: seen in a mirror, the stored pixels
    // turning counter-clockwise turn clockwise.
    const bool mirrored = upright && ExifOrientation::Mirrors(ExifOrientation::FromJpeg(original));
    // For example, Orientation 2 (mirrored) with upright set gives CounterClockwise; without
    // upright the turn is always Clockwise.
    const QuarterTurn turn = mirrored ? QuarterTurn::CounterClockwise : QuarterTurn::Clockwise;
    if (MayLoseQuality(header, turn, path) && !UserAcceptsQualityLoss(dialogs))
        return;

    const JpegRotation turned = JpegTransform::RotateQuarter(original, turn);
    if (!turned.ok) {
        ReportRotateError(dialogs, turned.error);
        return;
    }

    QString error;
    const QString temporary =
        Text::JoinPath(QFileInfo(path).absolutePath(), QStringLiteral("rotated.tmp"));
    // The temporary is written first. If that fails, a file error is shown instead of a turn error
    // and the picture is not touched.
    if (!RotatedFile::WriteTemporary(temporary, turned.data, &error)) {
        dialogs.message(QStringLiteral("Failed to write file") + CrLf + Text::ElidedName(path) +
                            CrLf + error,
                        QStringLiteral("File error"), Dialogs::Buttons::Ok, Dialogs::Icon::None);
        return;
    }
    // ReplacePicture is given the turned bytes themselves, not the temporary's path.
    if (!RotatedFile::ReplacePicture(path, turned.data, &error))
        ReportRotateError(dialogs, error);
}
