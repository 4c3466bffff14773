#include "RotatePicture.h"

#include "RewrittenTurn.h"
#include "RotateJpeg.h"
#include "RotatedFile.h"
#include "jpeg/ExifOrientation.h"
#include "pictures/PictureChunks.h"
#include "pictures/PictureNames.h"
#include "pictures/PictureOrientation.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {

// The routine failures of a turn by rewriting are reported under.
constexpr const char* Routine = "RotatePicture";

// Why the WebP file at path cannot be turned, "" when it holds a single picture coded
// without loss.
QString WebpRefusal(const QString& path) {
    QFile file;
    QByteArray bytes;
    // Mapped, only the pages holding the chunk headers are read from disk.
    if (RegularFile::OpenForReading(file, path) && file.size() > 0) {
        const uchar* mapped = file.map(0, file.size());
        bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                 qsizetype(file.size()))
                       : file.readAll();
    }
    return WebpTurnRefusal(bytes);
}

} // namespace

QString TurnRefusal(const QString& path) {
    if (IsJpegFile(path))
        return QString();
    if (IsHeifFile(path))
        return QStringLiteral("HEIC and AVIF pictures cannot be turned without losing quality");
    if (PictureExtension(path) == QLatin1String("gif"))
        return QStringLiteral("GIF pictures cannot be turned");
    if (PictureExtension(path) == QLatin1String("webp"))
        return WebpRefusal(path);
    if (IsRewritableType(path))
        return QString();
    if (IsClipFile(path))
        return QStringLiteral("Video clips cannot be turned");
    return QStringLiteral("Only picture files can be turned");
}

void RotatePicture(const QString& path, Dialogs& dialogs, bool upright) {
    if (!IsRewritableType(path)) {
        RotateJPEG(path, dialogs, upright);
        return;
    }
    QByteArray original;
    if (!ReadForTurn(path, dialogs, &original, Routine))
        return;
    // A mirror turns the direction of a turn round, as for a JPEG.
    const bool mirrored =
        upright && ExifOrientation::Mirrors(PictureOrientation::FromBytes(original));
    const RewrittenPicture turned = TurnByRewriting(original, path, mirrored);
    if (!turned.ok()) {
        ReportRotateError(dialogs, turned.error, Routine);
        return;
    }
    QString error;
    if (!RotatedFile::ReplacePicture(path, turned.data, &error))
        ReportRotateError(dialogs, error, Routine);
}
