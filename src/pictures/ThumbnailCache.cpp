#include "ThumbnailCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

namespace {

const char* const UriKey = "Thumb::URI";
const char* const MTimeKey = "Thumb::MTime";
const char* const WidthKey = "Thumb::Image::Width";
const char* const HeightKey = "Thumb::Image::Height";

QString FailFolder() {
    return QStringLiteral("fail/orrisdeck-1");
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
                            QSize* pictureSize) const {
    if (!enabled())
        return QImage();
    QImageReader reader(entryPath(path, sizeClass), "png");
    // The text chunks come before the pixels: an out-of-date entry is never decoded.
    if (!reader.canRead() || reader.text(QLatin1String(UriKey)) != FileUri(path) ||
        reader.text(QLatin1String(MTimeKey)) != QString::number(mtime))
        return QImage();
    const QSize size = reader.size();
    const int limit = Pixels(sizeClass);
    if (!size.isValid() || size.width() > limit || size.height() > limit)
        return QImage();
    const QSize recorded(reader.text(QLatin1String(WidthKey)).toInt(),
                         reader.text(QLatin1String(HeightKey)).toInt());
    QImage image;
    if (!reader.read(&image))
        return QImage();
    if (pictureSize)
        *pictureSize = recorded.isEmpty() ? image.size() : recorded;
    return image;
}

bool ThumbnailCache::write(const QString& path, qint64 mtime, SizeClass sizeClass,
                           const QImage& reduced, const QSize& pictureSize) const {
    if (!enabled() || reduced.isNull())
        return false;
    QImage entry = reduced;
    entry.setText(QLatin1String(UriKey), FileUri(path));
    entry.setText(QLatin1String(MTimeKey), QString::number(mtime));
    entry.setText(QLatin1String(WidthKey), QString::number(pictureSize.width()));
    entry.setText(QLatin1String(HeightKey), QString::number(pictureSize.height()));
    entry.setText(QStringLiteral("Software"), QStringLiteral("Orrisdeck"));
    return writeEntry(entryPath(path, sizeClass), entry);
}

bool ThumbnailCache::hasFailure(const QString& path, qint64 mtime) const {
    if (!enabled())
        return false;
    QImageReader reader(failurePath(path), "png");
    return reader.canRead() && reader.text(QLatin1String(UriKey)) == FileUri(path) &&
           reader.text(QLatin1String(MTimeKey)) == QString::number(mtime);
}

void ThumbnailCache::writeFailure(const QString& path, qint64 mtime) const {
    if (!enabled())
        return;
    QImage entry(1, 1, QImage::Format_ARGB32);
    entry.fill(Qt::transparent);
    entry.setText(QLatin1String(UriKey), FileUri(path));
    entry.setText(QLatin1String(MTimeKey), QString::number(mtime));
    writeEntry(failurePath(path), entry);
}

void ThumbnailCache::remove(const QString& path) const {
    if (!enabled())
        return;
    QFile::remove(entryPath(path, SizeClass::Normal));
    QFile::remove(entryPath(path, SizeClass::Large));
    QFile::remove(failurePath(path));
}

bool ThumbnailCache::writeEntry(const QString& target, const QImage& image) const {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image))
        return false;

    // The folders are private to the user, as the format asks.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // QSaveFile writes a temporary file beside the target and renames it over the target.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(png) != png.size()) {
        file.cancelWriting();
        return false;
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.commit();
}
