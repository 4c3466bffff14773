#include "ThumbnailCache.h"

#include "pictures/PictureChunks.h"
#include "platform/CompleteWrite.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QUrl>
#include <cstdio>
#include <zlib.h>

namespace {

const char* const UriKey = "Thumb::URI";
const char* const MTimeKey = "Thumb::MTime";
const char* const WidthKey = "Thumb::Image::Width";
const char* const HeightKey = "Thumb::Image::Height";
const char* const MovieLengthKey = "Thumb::Movie::Length";
const char* const FaultKey = "Orrisdeck::Fault";
const char* const ReasonKey = "Orrisdeck::Reason";

// Entries of the first version carry no reason, so they are not read any more.
QString FailFolder() {
    return QStringLiteral("fail/orrisdeck-2");
}

quint32 BigEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// The Latin-1 text chunks (tEXt, and zTXt, which Qt writes for longer texts) that stand
// before a PNG's pixel data. Qt's reader cannot give them before decoding: it splits keys at
// the first ":", and the keys here hold "::".
QHash<QString, QString> PngTextBeforePixels(const QByteArray& png) {
    QHash<QString, QString> texts;
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return texts;
    qsizetype at = signature.size();
    while (at + 8 <= png.size()) {
        const quint32 length = BigEndian32(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (length > quint32(png.size() - at - 12) || type == "IDAT" || type == "IEND")
            break;
        const QByteArray data = png.mid(at + 8, length);
        const qsizetype zero = data.indexOf('\0');
        if (type == "tEXt" && zero > 0) {
            texts.insert(QString::fromLatin1(data.left(zero)),
                         QString::fromLatin1(data.mid(zero + 1)));
        } else if (type == "zTXt" && zero > 0 && data.size() > zero + 2 && data[zero + 1] == 0) {
            // qUncompress wants the size first; it is only a hint, the buffer grows as needed.
            const QByteArray text = qUncompress(QByteArray("\0\0\4\0", 4) + data.mid(zero + 2));
            texts.insert(QString::fromLatin1(data.left(zero)), QString::fromLatin1(text));
        }
        at += 12 + qsizetype(length);
    }
    return texts;
}

// png with a plain tEXt chunk for each text, right after its header. Qt would write texts
// longer than 40 characters (every file URI) as compressed zTXt chunks, and GLib's check of
// a cached thumbnail, which the desktop's file chooser and file manager use, reads the URI
// and the time from tEXt chunks only: it would take every entry for an invalid one.
QByteArray WithTextChunks(const QByteArray& png,
                          const QVector<QPair<const char*, QString>>& texts) {
    constexpr qsizetype HeaderEnd = 8 + 12 + 13; // the signature, then the IHDR chunk
    if (png.size() < HeaderEnd || png.mid(12, 4) != "IHDR")
        return png;
    QByteArray chunks;
    const auto appendNumber = [&chunks](quint32 number) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunks += char((number >> shift) & 0xFF);
    };
    for (const auto& [key, value] : texts) {
        // A chunk: the length of its data, its type and data, and the CRC of type and data.
        const QByteArray body = QByteArray("tEXt") + key + '\0' + value.toLatin1();
        appendNumber(quint32(body.size() - 4));
        chunks += body;
        appendNumber(
            quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()),
                          uInt(body.size()))));
    }
    return png.left(HeaderEnd) + chunks + png.mid(HeaderEnd);
}

// Whether an entry's texts name path at mtime.
bool Matches(const QString& uri, const QString& time, const QString& path, qint64 mtime) {
    return uri == ThumbnailCache::FileUri(path) && time == QString::number(mtime);
}

QByteArray ReadEntry(const QString& entry) {
    QFile file;
    // An entry is a small picture; anything large is not one of them, and neither is one
    // whose chunks claim more than it holds (other programs write this cache too).
    if (!RegularFile::OpenForReading(file, entry) || file.size() > 4 * 1024 * 1024)
        return QByteArray();
    const QByteArray png = file.readAll();
    return PictureChunks::SizeRefusal(png).isEmpty() ? png : QByteArray();
}

} // namespace

ThumbnailCache::ThumbnailCache(QString root) : root_(std::move(root)) {}

QString ThumbnailCache::DefaultRoot() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/thumbnails");
}

ThumbnailCache::SizeClass ThumbnailCache::ClassFor(double longSide) {
    return longSide <= Pixels(SizeClass::Normal) ? SizeClass::Normal : SizeClass::Large;
}

QString ThumbnailCache::FileUri(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString ThumbnailCache::EntryName(const QString& path) {
    const QByteArray hash =
        QCryptographicHash::hash(FileUri(path).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(hash.toHex()) + QStringLiteral(".png");
}

QString ThumbnailCache::entryPath(const QString& path, SizeClass sizeClass) const {
    const QLatin1String folder(sizeClass == SizeClass::Normal ? "normal" : "large");
    return root_ + QLatin1Char('/') + folder + QLatin1Char('/') + EntryName(path);
}

QString ThumbnailCache::failurePath(const QString& path) const {
    return root_ + QLatin1Char('/') + FailFolder() + QLatin1Char('/') + EntryName(path);
}

QImage ThumbnailCache::read(const QString& path, qint64 mtime, SizeClass sizeClass,
                            QSize* pictureSize, int* movieSeconds) const {
    if (!enabled())
        return QImage();
    const QByteArray png = ReadEntry(entryPath(path, sizeClass));
    if (png.isEmpty())
        return QImage();
    // The texts usually come before the pixels: an out-of-date entry is not decoded.
    const QHash<QString, QString> texts = PngTextBeforePixels(png);
    const bool early = texts.contains(QLatin1String(UriKey));
    if (early && !Matches(texts.value(QLatin1String(UriKey)), texts.value(QLatin1String(MTimeKey)),
                          path, mtime))
        return QImage();
    QImage image;
    if (!image.loadFromData(png, "png"))
        return QImage();
    if (!early && !Matches(image.text(QLatin1String(UriKey)), image.text(QLatin1String(MTimeKey)),
                           path, mtime))
        return QImage();
    const int limit = Pixels(sizeClass);
    if (image.width() > limit || image.height() > limit)
        return QImage();
    const QSize recorded(image.text(QLatin1String(WidthKey)).toInt(),
                         image.text(QLatin1String(HeightKey)).toInt());
    if (pictureSize)
        *pictureSize = recorded.isEmpty() ? image.size() : recorded;
    if (movieSeconds) {
        bool ok = false;
        const int seconds = image.text(QLatin1String(MovieLengthKey)).toInt(&ok);
        *movieSeconds = ok && seconds >= 0 ? seconds : -1;
    }
    return image;
}

bool ThumbnailCache::write(const QString& path, qint64 mtime, SizeClass sizeClass,
                           const QImage& reduced, const QSize& pictureSize,
                           int movieSeconds) const {
    if (!enabled() || reduced.isNull())
        return false;
    QVector<QPair<const char*, QString>> texts{{UriKey, FileUri(path)},
                                               {MTimeKey, QString::number(mtime)},
                                               {WidthKey, QString::number(pictureSize.width())},
                                               {HeightKey, QString::number(pictureSize.height())}};
    if (movieSeconds >= 0)
        texts.append({MovieLengthKey, QString::number(movieSeconds)});
    texts.append({"Software", QStringLiteral("Orrisdeck")});
    return writeEntry(entryPath(path, sizeClass), reduced, texts);
}

bool ThumbnailCache::hasFailure(const QString& path, qint64 mtime, PictureFault* fault) const {
    if (!enabled())
        return false;
    const QHash<QString, QString> texts = PngTextBeforePixels(ReadEntry(failurePath(path)));
    if (!Matches(texts.value(QLatin1String(UriKey)), texts.value(QLatin1String(MTimeKey)), path,
                 mtime))
        return false;
    const PictureFault recorded(PictureFault::KindNamed(texts.value(QLatin1String(FaultKey))),
                                texts.value(QLatin1String(ReasonKey)));
    // An entry without its reason is as good as none: the picture is read again to find it.
    if (!recorded.isFault() || recorded.reason.isEmpty())
        return false;
    if (fault)
        *fault = recorded;
    return true;
}

void ThumbnailCache::writeFailure(const QString& path, qint64 mtime,
                                  const PictureFault& fault) const {
    if (!enabled() || !fault.isFault())
        return;
    QImage entry(1, 1, QImage::Format_ARGB32);
    entry.fill(Qt::transparent);
    writeEntry(failurePath(path), entry,
               {{UriKey, FileUri(path)},
                {MTimeKey, QString::number(mtime)},
                {FaultKey, fault.kindName()},
                {ReasonKey, fault.reason}});
}

void ThumbnailCache::remove(const QString& path) const {
    if (!enabled())
        return;
    QFile::remove(entryPath(path, SizeClass::Normal));
    QFile::remove(entryPath(path, SizeClass::Large));
    QFile::remove(failurePath(path));
}

bool ThumbnailCache::writeEntry(const QString& target, const QImage& image,
                                const QVector<QPair<const char*, QString>>& texts) const {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt maps quality 80 to zlib's fastest level: a third of the time of the default level
    // for entries about a quarter larger.
    writer.setQuality(80);
    if (!writer.write(image))
        return false;
    png = WithTextChunks(png, texts);

    // The folders are private to the user, as the format asks.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A temporary file beside the target (readable by the user only), renamed over it, so a
    // reader sees the old entry or the new one, never part of one. Unlike a document, an
    // entry is not flushed to the disk first: waiting for the disk would hold up a worker
    // for milliseconds per picture, and an entry cut short by a power failure fails to
    // decode and is simply made again.
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open() || !CompleteWrite::Write(file, png))
        return false;
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}
