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

// Comparisons "without regard to case".
bool SameText(const QString& a, const QString& b);
bool StartsWithNoCase(const QString& text, const QString& prefix);
bool EndsWithNoCase(const QString& text, const QString& suffix);

// The file name of a path: the text after the last "/" or "\" (the whole text when
// there is none). Both count as separators so that files written on Windows still open.
QString FileNameOf(const QString& path);

// Text from files written elsewhere: UTF-8 when the bytes are valid UTF-8 (a leading
// byte-order mark is dropped), otherwise Windows-1252, which older Windows software wrote.
QString DecodeUtf8OrWindows1252(const QByteArray& bytes);

// Joins a folder and a name with one "/".
QString JoinPath(const QString& folder, const QString& name);

} // namespace Text

// Layout unit of the main window: 15 twips per pixel at 96 dots per inch.
constexpr int TwipsPerPixel = 15;
