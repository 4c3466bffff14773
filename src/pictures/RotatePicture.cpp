#include "RotatePicture.h"

#include "RewrittenTurn.h"
#include "RotateJpeg.h"
#include "RotatedFile.h"
#include "jpeg/ExifOrientation.h"
#include "pictures/PictureChunks.h"
#include "pictures/PictureNames.h"
#include "pictures/PictureOrientation.h"

#include <QFile>

namespace {

// Whether the WebP file at path holds a single picture coded without loss.
bool IsLosslessWebpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    // Mapped, only the pages holding the chunk headers are read from disk.
    if (const uchar* mapped = file.map(0, file.size()))
        return PictureChunks::IsLosslessWebp(
            QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size())));
    return PictureChunks::IsLosslessWebp(file.readAll());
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
        return IsLosslessWebpFile(path)
                   ? QString()
                   : QStringLiteral("WebP pictures stored with loss cannot be turned without "
                                    "losing quality");
    if (IsRewritableType(path))
        return QString();
    return QStringLiteral("Only picture files can be turned");
}

void RotatePicture(const QString& path, Dialogs& dialogs, bool upright) {
    if (!IsRewritableType(path)) {
        RotateJPEG(path, dialogs, upright);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportRotateError(dialogs, file.errorString());
        return;
    }
    const QByteArray original = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ReportRotateError(dialogs, file.errorString());
        return;
    }
    file.close();
    // A mirror turns the direction of a turn round, as for a JPEG.
    const bool mirrored =
        upright && ExifOrientation::Mirrors(PictureOrientation::FromBytes(original));
    const RewrittenPicture turned = TurnByRewriting(original, path, mirrored);
    if (!turned.ok()) {
        ReportRotateError(dialogs, turned.error);
        return;
    }
    QString error;
    if (!RotatedFile::ReplacePicture(path, turned.data, &error))
        ReportRotateError(dialogs, error);
}
