#include "Text.h"

#include <QStringDecoder>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Text {

double LeadingNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    // Only plain spaces are skipped, so a leading tab gives 0.
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    // isDigit alone accepts digits of other scripts; the test below 128 keeps the scan to ASCII
    // 0-9.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    // A point counts even with no digit before it, so ".5" reads as 0.5.
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // "2e" and "2e+" stop before the e and read as 2, while "2e3" reads as 2000.
        int j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        if (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128)
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    // Text that overflows, such as "1e999", either fails or gives infinity, and both become 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

long long RoundHalfEven(double value) {
    // std::nearbyint rounds in the current mode, which is round-half-to-even by default.
    const double rounded = std::nearbyint(value);
    // Values outside the integer range saturate; converting them would be undefined.
    constexpr double TwoPow63 = 9223372036854775808.0;
    if (std::isnan(rounded))
        return 0;
    // 2^63 is the first double past long long's maximum, so >= catches it; -2^63 itself fits and
    // passes through to the cast.
    if (rounded >= TwoPow63)
        return std::numeric_limits<long long>::max();
    if (rounded < -TwoPow63)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(rounded);
}

QString FormatHundredths(double value) {
    // For example 36.984 becomes 3698.4, which rounds to 3698 and is shown as "36.98"; 30.0 is
    // shown as "30".
    return FormatDecimal(double(RoundHalfEven(value * 100)) / 100);
}

QString FormatDecimal(double value, QChar decimalPoint) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // 15 significant digits, then plain notation without trailing zeros.
    char buffer[64];
    // %.15g switches to an exponent for magnitudes below 1e-4 or from 1e15 upward; the branch
    // below writes those in plain form.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    if (text.contains(QLatin1Char('e'))) {
        const double rounded = text.toDouble();
        // The decimals are chosen to keep about 15 significant digits: 1.5e-7 has magnitude -7 and
        // gets 21 decimals before its trailing zeros are cut.
        const int magnitude = rounded == 0.0 ? 0 : int(std::floor(std::log10(std::fabs(rounded))));
        const int decimals = std::max(0, 14 - magnitude);
        text = QString::number(rounded, 'f', decimals);
        // Zeros are cut only after a point, so a whole number such as 1e20 keeps its own zeros.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    // Negative zero prints as "-0" and is shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool StartsWithNoCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool EndsWithNoCase(const QString& text, const QString& suffix) {
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

QString FileNameOf(const QString& path) {
    // lastIndexOf gives -1 when there is no separator, so cut + 1 is 0 and the whole path comes
    // back; a trailing separator gives "".
    const int cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString DecodeUtf8OrWindows1252(const QByteArray& bytes) {
    static const QByteArray ByteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(ByteOrderMark)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8.decode(QByteArrayView(bytes).sliced(ByteOrderMark.size()));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Debian's Qt has ICU, so the decoder exists; fromLatin1 would map 0x80-0x9F wrongly.
    QStringDecoder windows("windows-1252");
    // Without a Windows-1252 codec on the system, Latin-1 is the last resort.
    if (windows.isValid())
        return windows.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString JoinPath(const QString& folder, const QString& name) {
    // An empty folder gives the bare name; ("a/", "b") and ("a", "b") both give "a/b".
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace Text
