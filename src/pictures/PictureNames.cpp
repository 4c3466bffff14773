/*
 * Sorts files by the ending of their file name alone, never by their contents: PictureExtension()
 * gives the lower-cased ending, and the other tests compare it with fixed lists of picture and
 * clip endings. IsSlideFile() joins the two lists, and IsPanorama() adds a rule on the name's
 * start.
 */
#include "PictureNames.h"

#include "platform/Text.h"

QString PictureExtension(const QString& path) {
    const QString name = Text::FileNameOf(path);
    // Only the text after the final dot counts, so "photo.tar.jpg" gives "jpg"; a name ending in
    // "." gives an empty string, which no list holds.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool IsPanorama(const QString& path) {
    const QString name = Text::FileNameOf(path);
    // The length counts the whole name with its ending, so "panorama.jpg" at 12 characters fails
    // while "panorama1.jpg" at 13 passes.
    return name.size() > 12 && name.left(8).toLower() == QLatin1String("panorama") &&
           !IsClipFile(name);
}

const QStringList& PictureExtensions() {
    // Built once, on the first call; the list holds only lower-case endings, which is why callers
    // compare the lower-cased ending against it.
    static const QStringList extensions{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),
        QStringLiteral("jfif"), QStringLiteral("heic"), QStringLiteral("heif"),
        QStringLiteral("hif"),  QStringLiteral("avif"), QStringLiteral("png"),
        QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("webp"),
        QStringLiteral("tif"),  QStringLiteral("tiff")};
    return extensions;
}

bool IsPictureFile(const QString& path) {
    const QString extension = PictureExtension(path);
    return !extension.isEmpty() && PictureExtensions().contains(extension);
}

const QStringList& ClipExtensions() {
    static const QStringList extensions{QStringLiteral("mp4"), QStringLiteral("m4v"),
                                        QStringLiteral("mov"), QStringLiteral("webm"),
                                        QStringLiteral("mkv"), QStringLiteral("3gp")};
    return extensions;
}

bool IsClipFile(const QString& path) {
    const QString extension = PictureExtension(path);
    return !extension.isEmpty() && ClipExtensions().contains(extension);
}

bool IsSlideFile(const QString& path) {
    return IsPictureFile(path) || IsClipFile(path);
}

bool IsJpegFile(const QString& path) {
    const QString extension = PictureExtension(path);
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ||
           extension == QLatin1String("jpe") || extension == QLatin1String("jfif");
}

bool IsHeifFile(const QString& path) {
    const QString extension = PictureExtension(path);
    return extension == QLatin1String("heic") || extension == QLatin1String("heif") ||
           extension == QLatin1String("hif") || extension == QLatin1String("avif");
}
