#include "PropertyValues.h"

#include "platform/Text.h"

#include <QtEndian>
#include <algorithm>

namespace {

// A date part: spaces around it are allowed, otherwise only digits.
std::optional<int> DatePart(const QString& text, int position, int length) {
    const QString part = text.mid(position, length).trimmed();
    if (part.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The locale's long time form without its time-zone field ("t"), quoted text kept.
QString TimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result.append(c);
    }
    return result.trimmed();
}

// The locale's short date form with the year written in full: a two-digit year ("7/31/08")
// cannot tell 1908 from 2008. Quoted text is left alone.
QString ShortDateFormatWithFullYear(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString result;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            result.append(c);
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == QLatin1Char('y'))
            ++run;
        result.append(QStringLiteral("yyyy"));
        i += run - 1;
    }
    return result;
}

} // namespace

QString PropertyValueText(const PropertyItem& item) {
    const int available = int(std::min<qint64>(item.length, item.value.size()));
    if (available <= 0)
        return QString();
    const char* data = item.value.constData();
    switch (item.type) {
    case 1: // byte
    case 7: // undefined
        return QString::number(quint8(data[0]));
    case 2: { // ASCII, up to the first zero byte
        const QByteArray bytes = item.value.left(available);
        const int end = bytes.indexOf('\0');
        // Camera texts are meant to be ASCII; other bytes are read as UTF-8 or Windows-1252.
        return Text::DecodeUtf8OrWindows1252(end < 0 ? bytes : bytes.left(end));
    }
    case 3: // short
        if (available < 2)
            return QString();
        return QString::number(qFromUnaligned<qint16>(data));
    case 4: // long
    case 9: // signed long
        if (available < 4)
            return QString();
        return QString::number(qFromUnaligned<qint32>(data));
    case 5:  // rational
    case 10: // signed rational
        if (available < 8)
            return QString();
        return QString::number(qFromUnaligned<qint32>(data)) + QLatin1Char('/') +
               QString::number(qFromUnaligned<qint32>(data + 4));
    default:
        return QString();
    }
}

std::optional<QDateTime> ParsePropertyDate(const QString& text) {
    // YYYY:MM:DD HH:MM:SS, read by position; the separators are not checked.
    const std::optional<int> year = DatePart(text, 0, 4);
    const std::optional<int> month = DatePart(text, 5, 2);
    const std::optional<int> day = DatePart(text, 8, 2);
    const std::optional<int> hour = DatePart(text, 11, 2);
    const std::optional<int> minute = DatePart(text, 14, 2);
    const std::optional<int> second = DatePart(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;

    // Month and day count on from the first of the year and of the month, so 0 and values
    // past the end roll over; the time of day likewise rolls into the following days.
    // The calendar has no year 0: cameras without a clock write one, read as year 1.
    const QDate date = QDate(std::max(*year, 1), 1, 1).addMonths(*month - 1).addDays(*day - 1);
    const QDateTime earliest(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime result = QDateTime(date, QTime(0, 0), Qt::UTC)
                                 .addSecs(qint64(*hour) * 3600 + qint64(*minute) * 60 + *second);
    return std::max(result, earliest);
}

QString GeneralDateText(const QDateTime& dateTime, const QLocale& locale) {
    const QString date = locale.toString(dateTime.date(), ShortDateFormatWithFullYear(locale));
    if (dateTime.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') +
           locale.toString(dateTime.time(), TimeFormatWithoutZone(locale));
}
