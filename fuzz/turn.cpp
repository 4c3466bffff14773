// The lossless turn of PNG, WebP, TIFF and BMP files by writing their pixels again
// (TurnByRewriting), over files held in memory: the checks of the file's structure, the
// decoding through Qt's readers, the turn, the writing and the PNG metadata carried over.
// The EXIF module (exiv2) that carries the metadata of WebP and TIFF files is not part of
// the libFuzzer build, where the copy leaves the written file as it is (NoExifModule.cpp),
// so that the turned file is still read back and compared; the replay of the normal build
// runs the real copy, which refuses for want of the module.
#include "FuzzCheck.h"
#include "pictures/RewrittenTurn.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <cstddef>
#include <cstdint>

namespace {

// The file name the content would have, so that each input goes down its type's path.
QString NameFor(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("picture.png");
    if (bytes.startsWith("RIFF"))
        return QStringLiteral("picture.webp");
    if (bytes.startsWith("II") || bytes.startsWith("MM"))
        return QStringLiteral("picture.tif");
    return QStringLiteral("picture.bmp");
}

// Larger pictures are left out only to keep the run fast; the turn itself allows up to
// PictureSizeAllowed. A PNG's size is read from its header here, not by Qt's reader, which
// would follow a chunk length that lies before the turn's own checks see it.
constexpr qint64 FuzzedPixels = 512 * 512;

QSize ClaimedSize(const QByteArray& bytes, const QString& name) {
    if (name.endsWith(QLatin1String(".png")))
        return bytes.size() >= 24 ? QSize(qFromBigEndian<qint32>(bytes.constData() + 16),
                                          qFromBigEndian<qint32>(bytes.constData() + 20))
                                  : QSize();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = NameFor(bytes);
    const QSize claimed = ClaimedSize(bytes, name);
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > FuzzedPixels)
        return 0;
    const bool counterClockwise = size % 2 == 1;
    const RewrittenPicture turned = TurnByRewriting(bytes, name, counterClockwise);
    if (!turned.ok()) {
        FUZZ_CHECK(turned.data.isEmpty());
        return 0;
    }
    // A turned file holds a picture of the original's size turned.
    const QImage before = QImage::fromData(bytes);
    const QImage after = QImage::fromData(turned.data);
    FUZZ_CHECK(!before.isNull() && !after.isNull());
    FUZZ_CHECK(after.width() == before.height() && after.height() == before.width());
    return 0;
}
