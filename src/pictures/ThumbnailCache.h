#pragma once

#include "pictures/PictureFault.h"

#include <QImage>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVector>

// The thumbnail cache shared with the other programs of the desktop (the freedesktop.org
// thumbnail format): PNG files under <root>/normal (at most 128 pixels) and <root>/large (at
// most 256), named by the MD5 of the picture's file URI, carrying the URI and the picture's
// modification time (Thumb::URI, Thumb::MTime). An entry whose time differs from the file's
// is out of date. Pictures that cannot be read get an entry under fail/orrisdeck-<version>,
// with the reason, so that they are not decoded again until they change.
//
// Safe to use from several threads at once: every call works on files only, and entries are
// written to a temporary file beside the target and renamed over it. Failing to write is
// silent; the cache only saves work.
class ThumbnailCache {
public:
    enum class SizeClass { Normal, Large };

    // root is the folder holding normal/, large/ and fail/; empty disables the cache.
    explicit ThumbnailCache(QString root = DefaultRoot());

    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when that is unset or not absolute.
    static QString DefaultRoot();
    // The smallest class whose images cover a thumbnail whose longer side is longSide pixels.
    static SizeClass ClassFor(double longSide);
    static int Pixels(SizeClass sizeClass) { return sizeClass == SizeClass::Normal ? 128 : 256; }
    // The file URI the entry names (percent-encoded) and the entry's file name.
    static QString FileUri(const QString& path);
    static QString EntryName(const QString& path);

    bool enabled() const { return !root_.isEmpty(); }
    QString entryPath(const QString& path, SizeClass sizeClass) const;
    QString failurePath(const QString& path) const;

    // The cached image of path when an entry of that class exists for the file as it is now
    // (mtime in seconds since the epoch); a null image otherwise. pictureSize gets the size
    // the entry records for the picture, or the image's own when it records none;
    // movieSeconds the length it records for a video clip (Thumb::Movie::Length), or -1.
    QImage read(const QString& path, qint64 mtime, SizeClass sizeClass,
                QSize* pictureSize = nullptr, int* movieSeconds = nullptr) const;
    // Stores the reduced image of path; a video clip's entry also records its length in whole
    // seconds (movieSeconds, not written when negative).
    bool write(const QString& path, qint64 mtime, SizeClass sizeClass, const QImage& reduced,
               const QSize& pictureSize, int movieSeconds = -1) const;

    // Whether path is recorded as unreadable at this mtime, and why (into fault); recording
    // it with its fault.
    bool hasFailure(const QString& path, qint64 mtime, PictureFault* fault = nullptr) const;
    void writeFailure(const QString& path, qint64 mtime, const PictureFault& fault) const;

    // Removes every entry of path (both classes and the failure), after the file changed.
    void remove(const QString& path) const;

private:
    // Writes image as a PNG entry carrying texts (key, value).
    bool writeEntry(const QString& target, const QImage& image,
                    const QVector<QPair<const char*, QString>>& texts) const;

    QString root_;
};
