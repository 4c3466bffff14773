#pragma once

#include <QString>

// The one place for the small text and number rules every part of the program shares.
namespace Text {

// The number at the start of a text: leading spaces skipped, "." as decimal point,
// reading stops at the first character that cannot continue the number; 0 when none.
double LeadingNumber(const QString& text);

// Nearest integer, exact halves going to the even neighbour.
long long RoundHalfEven(double value);

// A real in plain decimal notation: up to 15 significant digits, no exponent, no
// trailing zeros, with the given decimal point.
QString FormatDecimal(double value, QChar decimalPoint = QLatin1Char('.'));

// A real to the hundredth, as FormatDecimal writes it: "36.98", "30", "29.97".
QString FormatHundredths(double value);

// Comparisons "without regard to case".
bool SameText(const QString& a, const QString& b);
bool StartsWithNoCase(const QString& text, const QString& prefix);
bool EndsWithNoCase(const QString& text, const QString& suffix);

// The file name of a path: the text after the last "/" or "\" (the whole text when
// there is none). Both count as separators so that files written on Windows still open.
QString FileNameOf(const QString& path);

// Text from files written elsewhere: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252, which older Windows software wrote. A leading UTF-8 byte-order mark says the
// text is UTF-8: it is dropped, and a bad sequence after it becomes a replacement character.
QString DecodeUtf8OrWindows1252(const QByteArray& bytes);

// A file or slideshow name as a message shows it: at most MaxShownNameLength characters of
// it, followed by "…" when it is longer, so that a hostile name cannot flood a message.
// Inline, so that the run-time modules use it too.
constexpr int MaxShownNameLength = 200;
inline QString ElidedName(const QString& name) {
    if (name.size() <= MaxShownNameLength)
        return name;
    // A character outside the basic plane is not cut in two.
    int keep = MaxShownNameLength;
    if (name.at(keep - 1).isHighSurrogate())
        --keep;
    return name.left(keep) + QChar(0x2026);
}

// The text ending in one full stop: one is added unless it already ends in ".", "!", "?" or
// "…" (reasons from libraries often bring their own).
inline QString Sentence(QString text) {
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!')) &&
        !text.endsWith(QLatin1Char('?')) && !text.endsWith(QChar(0x2026)))
        text += QLatin1Char('.');
    return text;
}

// Joins a folder and a name with one "/".
QString JoinPath(const QString& folder, const QString& name);

} // namespace Text

// Layout unit of the main window: 15 twips per pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;
