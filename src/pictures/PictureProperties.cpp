#include "PictureProperties.h"

#include "pictures/HeifPicture.h"
#include "pictures/PictureChunks.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>

namespace {

enum class Format { Plain = 1, Fraction = 2, ValueList = 5, Date = 6, Aperture = 7, Shutter = 8 };

struct PropertyRowSpec {
    const char* label;
    quint16 tag;
    Format format;
    const char* prefix;
    const char* suffix;
    const char* values; // comma-separated pairs: code, label
};

// The camera properties in list order.
const PropertyRowSpec PropertyRows[] = {
    {"Camera make", 271, Format::Plain, "", "", ""},
    {"Camera model", 272, Format::Plain, "", "", ""},
    {"Date", 306, Format::Date, "", "", ""},
    {"F number", 33437, Format::Fraction, "F", "", ""},
    {"Aperture", 37378, Format::Aperture, "F", "", ""},
    {"Exposure time", 33434, Format::Plain, "", " sec", ""},
    {"Shutter speed", 37377, Format::Shutter, "", " sec", ""},
    {"Focal length", 37386, Format::Fraction, "", " mm", ""},
    {"ISO", 34855, Format::Plain, "", "", ""},
    {"Exposure compensation", 37380, Format::Fraction, "", " EV", ""},
    {"Exposure Program", 34850, Format::ValueList, "", "",
     "0,Unknown,1,Manual,2,Program Normal,3,Aperture priority,4,Shutter priority,"
     "5,Program Creative,6,Program Action,7,Portrait Mode,8,Landscape Mode"},
    {"Metering mode", 37383, Format::ValueList, "", "",
     "0,Unknown,1,Average,2,Centre Weighted,3,Spot,4,Multispot,5,Centre weighted"},
    {"Flash", 37385, Format::ValueList, "", "",
     "0,Not fired,1,Fired,5,Fired,7,Fired,9,Fill Fired,13,Fill Fired,15,Fill Fired,16,Off,"
     "24,Auto Off,25,Auto Fired,29,Auto Fired,31,Auto Fired,32,Not Available"},
    {"Orientation", 274, Format::ValueList, "", "", "0,Landscape,6,Portrait"},
};

// A formatting failure; its text becomes the description in the error message.
struct FormatError {
    QString description;
};

// Only spaces are trimmed: other white space in a camera's text is shown as it is.
QString TrimSpaces(const QString& text) {
    int first = 0;
    int last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// n / d of a value "n/d"; d == 0 is a failure (exiv2 would read it as 0 without a word).
double Quotient(double numerator, double denominator) {
    if (denominator == 0.0)
        throw FormatError{QStringLiteral("Division by zero")};
    return numerator / denominator;
}

// A power that must fit a whole number; huge exponents from a broken file are a failure.
double CheckedWhole(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
        throw FormatError{QStringLiteral("Overflow")};
    return value;
}

QString FractionText(const QString& v, const PropertyRowSpec& row, const QLocale& locale) {
    const QStringList parts = v.split(QLatin1Char('/'));
    if (parts.size() < 2)
        throw FormatError{QStringLiteral("Not a fraction: \"%1\"").arg(v)};
    const double n = Text::LeadingNumber(parts.at(0));
    const double d = Text::LeadingNumber(parts.at(1));
    QString number;
    if (d == 1.0) {
        number = parts.at(0);
    } else {
        number = Text::FormatDecimal(Quotient(n, d));
        number.replace(QLatin1Char('.'), locale.decimalPoint());
    }
    return QLatin1String(row.prefix) + number + QLatin1String(row.suffix);
}

// The last pair whose code equals the value wins; with no match, the first pair's label.
QString ListText(const QString& v, const PropertyRowSpec& row) {
    const QStringList pairs = QString::fromLatin1(row.values).split(QLatin1Char(','));
    const double code = Text::LeadingNumber(v);
    QString label = pairs.value(1);
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        if (Text::LeadingNumber(pairs.at(i)) == code)
            label = pairs.at(i + 1);
    }
    return QLatin1String(row.prefix) + label + QLatin1String(row.suffix);
}

// APEX values: aperture Av gives the f-number sqrt(2)^Av, shutter Tv the time 1/2^Tv.
QString ApexText(const QString& v, const PropertyRowSpec& row) {
    const QStringList parts = v.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return QString();
    const double apex =
        Quotient(Text::LeadingNumber(parts.at(0)), Text::LeadingNumber(parts.at(1)));
    if (row.format == Format::Aperture) {
        const double fNumber = CheckedWhole(std::pow(std::sqrt(2.0), apex));
        return QLatin1String(row.prefix) + QString::number(Text::RoundHalfEven(fNumber));
    }
    const double denominator = CheckedWhole(std::floor(std::pow(2.0, apex)));
    return QLatin1String(row.prefix) + QStringLiteral("1/") +
           QString::number(static_cast<long long>(denominator)) + QLatin1String(row.suffix);
}

QString FormatValue(const QString& v, const PropertyRowSpec& row, const QLocale& locale) {
    switch (row.format) {
    case Format::Fraction:
        return FractionText(v, row, locale);
    case Format::ValueList:
        return ListText(v, row);
    case Format::Date: {
        const std::optional<QDateTime> date = ParsePropertyDate(v);
        if (!date)
            throw FormatError{QStringLiteral("Not a date: \"%1\"").arg(v)};
        return GeneralDateText(*date, locale);
    }
    case Format::Aperture:
    case Format::Shutter:
        return ApexText(v, row);
    case Format::Plain:
        break;
    }
    return QLatin1String(row.prefix) + TrimSpaces(v) + QLatin1String(row.suffix);
}

// The picture's size as stored; for HEIF and AVIF, which Qt's readers do not know, the size
// its container gives (libheif 1.15 reports no size before the container's turn that holds
// for every file: its "ispe" getter already gives some files turned).
QSize StoredPixelSize(const QString& path) {
    QFile file;
    if (!RegularFile::OpenForReading(file, path) || file.size() <= 0)
        return QSize(0, 0);
    const uchar* mapped = file.map(0, file.size());
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size())
               : file.readAll();
    // A size in the file that claims more than the file holds would make the reader
    // allocate it just to tell the picture's size.
    if (!PictureChunks::SizeRefusal(bytes).isEmpty())
        return QSize(0, 0);
    const QSize size = PicturePixelSize(path);
    if (!size.isEmpty() || !HeifPicture::LooksLikeHeif(bytes))
        return size;
    const HeifPicture picture(bytes);
    return picture.error().isEmpty() ? picture.size() : size;
}

} // namespace

PropertyListing ShowPictureProperties(const QString& path, Dialogs& dialogs,
                                      const QLocale& locale) {
    PropertyListing listing;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return listing;
    listing.listed = true;

    const QSize size = StoredPixelSize(path);
    listing.rows.append({QStringLiteral("Image size"),
                         QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height())});
    const PropertyItems items(path);
    for (const PropertyRowSpec& row : PropertyRows) {
        const std::optional<PropertyItem> item = items.item(row.tag);
        if (!item)
            continue;
        // The row is listed before its value is worked out, so a failing row keeps its label.
        listing.rows.append({QString::fromLatin1(row.label), QString()});
        try {
            listing.rows.last().value = FormatValue(PropertyValueText(*item), row, locale);
        } catch (const FormatError& error) {
            dialogs.message(QStringLiteral("EXIF error in\r\n") + Text::ElidedName(path) +
                            QStringLiteral("\r\n") + error.description);
            break;
        }
    }
    return listing;
}
