#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text form of slideshow files: UTF-8 without a byte-order mark and CR LF line ends
// when written; when read, any of CR LF, LF or a lone CR ends a line, and a file that is
// not valid UTF-8 (one written by an older Windows program) is read as Windows-1252.
namespace SlideshowText {

QString Decode(const QByteArray& bytes);

// The longest line a slideshow file may hold, in bytes: far beyond any real slot line, and a
// bound on what a hostile file can make the reader hold.
constexpr qint64 MaxLineBytes = 64 * 1024;

// The lines of text. A line end at the very end does not start another line.
QStringList SplitLines(const QString& text);

// Every line followed by CR LF, encoded as UTF-8.
QByteArray Encode(const QStringList& lines);

// The line after the slot lines that starts the show-wide section: shorter than 6
// characters, so readers that know only the slot lines stop there. Each line after it is
// "key=value".
inline QString ShowSectionMarker() {
    return QStringLiteral("[all]");
}
// The keys of the section: the zoom points' screen as "<width>x<height>", and whether it
// filled that screen ("1" or "0").
inline QString ZoomScreenKey() {
    return QStringLiteral("zoomscreen");
}
inline QString ZoomFillKey() {
    return QStringLiteral("zoomfill");
}

// The part of a slot line, after its sixth, that holds a clip's settings:
// "clip=<start>,<end>,<volume>" (seconds, seconds, percent).
inline QString ClipKey() {
    return QStringLiteral("clip");
}

} // namespace SlideshowText
