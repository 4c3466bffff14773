/*
 * Converts slideshow file bytes to lines and back, reading any of the three line endings and
 * writing CR LF.
 */
#include "SlideshowText.h"

#include "platform/Text.h"

namespace SlideshowText {

QString Decode(const QByteArray& bytes) {
    return Text::DecodeUtf8OrWindows1252(bytes);
}

// "a\r\nb\n" gives ["a","b"] and "a\n\nb" gives ["a","","b"]; empty text gives an empty list.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    int start = 0;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            // CR LF is consumed as one line end, so it does not produce an empty line between the
            // two characters.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QByteArray Encode(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace SlideshowText
