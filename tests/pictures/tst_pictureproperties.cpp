/*
 * Tests the picture-properties listing: how single EXIF values become text, how EXIF date strings
 * are parsed, and how ShowPictureProperties builds the rows shown for a file. Most tests write a
 * small picture with chosen EXIF entries into a temporary folder. They then call
 * ShowPictureProperties with a FakeDialogs object and a locale, and compare the rows, joined by
 * RowsText, and the messages the fake collected. In every case here the listing starts with an
 * "Image size" row, followed by one row per known field in a fixed order. A failing field reports
 * once and ends the listing.
 */
#include "pictures/PictureProperties.h"
#include "support/ExifTestFiles.h"
#include "support/Fakes.h"
#include "support/HeifFiles.h"
#include "support/PictureTypeFiles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using ExifTestFiles::Entry;
using ExifTestFiles::HostBytes16;
using ExifTestFiles::HostBytes32;

// Registers PropertyItem with the meta-type system so addColumn and QFETCH can carry it as a
// column.
Q_DECLARE_METATYPE(PropertyItem)

namespace {

// The item's length field equals the value's byte size and its first field is 1. The "length
// shorter than value" row builds its item by hand to break that match.
PropertyItem Item(int type, const QByteArray& value) {
    return PropertyItem{1, quint16(type), quint32(value.size()), value};
}

// Joins rows as label=value lines, so a whole listing compares as one string and a mismatch prints
// every row.
QString RowsText(const QList<PropertyRow>& rows) {
    QStringList lines;
    for (const PropertyRow& row : rows)
        lines << row.label + QLatin1Char('=') + row.value;
    return lines.join(QLatin1Char('\n'));
}

// German uses a decimal comma and day.month.year dates, the two locale effects that the rows check
// against the C locale.
const QLocale German(QLocale::German, QLocale::Germany);

} // namespace

class TestPictureProperties : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function, so a temporary folder that could not be made stops
    // each test before anything is written.
    void init() { QVERIFY(dir_.isValid()); }

    // The type numbers follow the row names: 1 byte, 2 ascii, 3 short, 4 long, 5 rational, 7
    // undefined, 9 signed long, 10 signed rational. Only the first element of a multi-element
    // value is shown. A rational is printed as stored, numerator slash denominator, never reduced.
    void valueText_data() {
        QTest::addColumn<PropertyItem>("item");
        QTest::addColumn<QString>("text");

        QTest::newRow("byte is unsigned") << Item(1, QByteArray("\xC8\x01", 2)) << "200";
        QTest::newRow("undefined shows first byte") << Item(7, QByteArray("0230")) << "48";
        QTest::newRow("ascii stops at zero byte")
            << Item(2, QByteArray("Maker\0junk", 10)) << "Maker";
        QTest::newRow("ascii without zero byte") << Item(2, QByteArray("Model")) << "Model";
        QTest::newRow("ascii utf-8") << Item(2, QByteArray("Caf\xC3\xA9", 6)) << "Café";
        QTest::newRow("ascii windows-1252") << Item(2, QByteArray("Caf\xE9\x80", 6)) << "Café€";
        QTest::newRow("short is signed") << Item(3, HostBytes16(-1)) << "-1";
        QTest::newRow("only first short") << Item(3, HostBytes16(24) + HostBytes16(7)) << "24";
        QTest::newRow("long") << Item(4, HostBytes32({-5})) << "-5";
        QTest::newRow("signed long") << Item(9, HostBytes32({123456})) << "123456";
        QTest::newRow("rational not reduced") << Item(5, HostBytes32({10, 600})) << "10/600";
        QTest::newRow("signed rational, first of two")
            << Item(10, HostBytes32({-1, 3, 7, 8})) << "-1/3";
        // An unknown type, an empty value, a value too short for one element of its type, or a
        // length field smaller than the bytes all give an empty string rather than a partial
        // number.
        QTest::newRow("unknown type") << Item(8, HostBytes16(5)) << "";
        QTest::newRow("no value") << Item(5, QByteArray()) << "";
        QTest::newRow("value shorter than its type") << Item(5, HostBytes32({10})) << "";
        QTest::newRow("length shorter than value")
            << PropertyItem{1, 4, 2, HostBytes32({10})} << "";
    }
    void valueText() {
        QFETCH(PropertyItem, item);
        QFETCH(QString, text);
        QCOMPARE(PropertyValueText(item), text);
    }

    // Each field may be out of range and rolls over into the next larger one. For example,
    // 10:60:60 becomes 11:01:00, and day 0 of March 2004 is 29 February because 2004 is a leap
    // year.
    void parseDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
            // Expected values are in UTC, so a local clock change, such as the spring-forward hour
            // in the last row, can neither shift nor reject a time.
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };

        QTest::newRow("plain") << "2005:07:14 18:30:05" << at(2005, 7, 14, 18, 30, 5);
        QTest::newRow("month 0 is december before") << "2005:00:10 08:00:00" << at(2004, 12, 10, 8);
        QTest::newRow("day 0 is last day before") << "2004:03:00 00:00:00" << at(2004, 2, 29);
        QTest::newRow("month 13 is january after") << "2005:13:01 00:00:00" << at(2006, 1, 1);
        QTest::newRow("day 32 rolls into next month") << "2005:01:32 00:00:00" << at(2005, 2, 1);
        QTest::newRow("hour 24 rolls into next day")
            << "2005:12:31 24:00:01" << at(2006, 1, 1, 0, 0, 1);
        QTest::newRow("minute 60 and second 60") << "2005:07:14 10:60:60" << at(2005, 7, 14, 11, 1);
        // No century is added to a short year: 0099 stays year 99.
        QTest::newRow("two-digit year read as written")
            << "0099:07:14 12:00:00" << at(99, 7, 14, 12);
        // Year 0 reads as year 1, and with month and day also 0 there is no rollover into the year
        // before: the result is 1 January of year 1.
        QTest::newRow("camera without clock") << "0000:00:00 00:00:00" << at(1, 1, 1);
        QTest::newRow("year 0 with a real day") << "0000:03:05 10:00:00" << at(1, 3, 5, 10);
        QTest::newRow("spaces around parts") << "2005: 7:14  8:30:05" << at(2005, 7, 14, 8, 30, 5);
        QTest::newRow("no daylight-saving gap") << "2005:03:27 02:30:00" << at(2005, 3, 27, 2, 30);
    }
    void parseDate() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = ParsePropertyDate(text);
        QVERIFY(parsed.has_value());
        QCOMPARE(*parsed, expected);
    }

    // Each part must be digits, with spaces allowed around them. A sign, a letter, all blanks or a
    // missing time give no value at all.
    void parseDateRefusesNonNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    :  :     :  :  ";
        QTest::newRow("garbage") << "garbage garbage garbage";
        QTest::newRow("letter in day") << "2005:07:1x 18:30:05";
        QTest::newRow("signed month") << "2005:-1:14 18:30:05";
        QTest::newRow("date only") << "2005:07:14";
    }
    void parseDateRefusesNonNumbers() {
        QFETCH(QString, text);
        QVERIFY(!ParsePropertyDate(text).has_value());
    }

    // One property in a picture: its row follows "Image size" with the formatted value.
    void formatsOneProperty_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("type"); // 0: the tag's usual type
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        // The C locale gives a dot as decimal separator and dates such as "14 Jul 2005"; the
        // German rows change only those two things.
        const QLocale c = QLocale::c();

        QTest::newRow("make trimmed") << "Exif.Image.Make"
                                      << "  Maker Co  " << 0 << c << "Camera make"
                                      << "Maker Co";
        QTest::newRow("model") << "Exif.Image.Model"
                               << "Model X" << 0 << c << "Camera model"
                               << "Model X";
        // The F number shows the fraction as a decimal in the locale's separator, dropping a zero
        // fraction: 28/10 gives F2.8 (F2,8 in German) and 4/1 gives F4.
        QTest::newRow("f-number fraction") << "Exif.Photo.FNumber"
                                           << "28/10" << 0 << c << "F number"
                                           << "F2.8";
        QTest::newRow("f-number comma locale") << "Exif.Photo.FNumber"
                                               << "28/10" << 0 << German << "F number"
                                               << "F2,8";
        QTest::newRow("f-number whole") << "Exif.Photo.FNumber"
                                        << "4/1" << 0 << c << "F number"
                                        << "F4";
        QTest::newRow("exposure 1/60") << "Exif.Photo.ExposureTime"
                                       << "1/60" << 0 << c << "Exposure time"
                                       << "1/60 sec";
        QTest::newRow("exposure not reduced") << "Exif.Photo.ExposureTime"
                                              << "10/600" << 0 << c << "Exposure time"
                                              << "10/600 sec";
        // Bias keeps up to 15 significant digits, so -1/3 gives -0.333333333333333, and zero
        // prints as plain "0".
        QTest::newRow("bias -1/3") << "Exif.Photo.ExposureBiasValue"
                                   << "-1/3" << 0 << c << "Exposure compensation"
                                   << "-0.333333333333333 EV";
        QTest::newRow("bias 0/1") << "Exif.Photo.ExposureBiasValue"
                                  << "0/1" << 0 << c << "Exposure compensation"
                                  << "0 EV";
        QTest::newRow("focal length") << "Exif.Photo.FocalLength"
                                      << "63/10" << 0 << c << "Focal length"
                                      << "6.3 mm";
        QTest::newRow("iso") << "Exif.Photo.ISOSpeedRatings"
                             << "100" << 0 << c << "ISO"
                             << "100";
        // Aperture is read as an APEX value and shown as a whole f-number: 2^(3/2) ≈ 2.83 gives
        // F3, and 2^(4.97/2) ≈ 5.60 gives F6.
        QTest::newRow("aperture apex 3") << "Exif.Photo.ApertureValue"
                                         << "3/1" << 0 << c << "Aperture"
                                         << "F3";
        QTest::newRow("aperture apex 5.6") << "Exif.Photo.ApertureValue"
                                           << "497/100" << 0 << c << "Aperture"
                                           << "F6";
        // Shutter speed is also APEX, shown as 1/2^value: 2^8 = 256 gives 1/256 sec, and 2^5.9 ≈
        // 59.7 is cut down to 1/59 rather than rounded to 60.
        QTest::newRow("shutter apex 8") << "Exif.Photo.ShutterSpeedValue"
                                        << "8/1" << 0 << c << "Shutter speed"
                                        << "1/256 sec";
        QTest::newRow("shutter rounds down") << "Exif.Photo.ShutterSpeedValue"
                                             << "59/10" << 0 << c << "Shutter speed"
                                             << "1/59 sec";
        // Stored as type 9 instead of a fraction, the shutter speed still gets its labelled row,
        // but with an empty value and no message. In failureStopsTheListing, by contrast, a focal
        // length stored as a short is an error.
        QTest::newRow("shutter without fraction") << "Exif.Photo.ShutterSpeedValue"
                                                  << "8" << 9 << c << "Shutter speed"
                                                  << "";
        // Coded fields map through fixed tables whose wording the rows pin exactly, including the
        // different capitals for metering modes 5 and 2. A flash code missing from the table, such
        // as 65, reads "Not fired".
        QTest::newRow("program 3") << "Exif.Photo.ExposureProgram"
                                   << "3" << 0 << c << "Exposure Program"
                                   << "Aperture priority";
        QTest::newRow("metering 5") << "Exif.Photo.MeteringMode"
                                    << "5" << 0 << c << "Metering mode"
                                    << "Centre weighted";
        QTest::newRow("metering 2") << "Exif.Photo.MeteringMode"
                                    << "2" << 0 << c << "Metering mode"
                                    << "Centre Weighted";
        QTest::newRow("flash 24") << "Exif.Photo.Flash"
                                  << "24" << 0 << c << "Flash"
                                  << "Auto Off";
        QTest::newRow("flash 65 not listed") << "Exif.Photo.Flash"
                                             << "65" << 0 << c << "Flash"
                                             << "Not fired";
        // Of the orientations tried, only 6 reads as Portrait; 1 and 8 both read as Landscape.
        QTest::newRow("orientation 6") << "Exif.Image.Orientation"
                                       << "6" << 0 << c << "Orientation"
                                       << "Portrait";
        QTest::newRow("orientation 1") << "Exif.Image.Orientation"
                                       << "1" << 0 << c << "Orientation"
                                       << "Landscape";
        QTest::newRow("orientation 8") << "Exif.Image.Orientation"
                                       << "8" << 0 << c << "Orientation"
                                       << "Landscape";
        QTest::newRow("date and time") << "Exif.Image.DateTime"
                                       << "2005:07:14 18:30:05" << 0 << c << "Date"
                                       << "14 Jul 2005 18:30:05";
        // A time of exactly midnight is dropped, and only the date shows.
        QTest::newRow("date at midnight") << "Exif.Image.DateTime"
                                          << "2005:07:14 00:00:00" << 0 << c << "Date"
                                          << "14 Jul 2005";
        QTest::newRow("date german") << "Exif.Image.DateTime"
                                     << "2005:07:14 18:30:05" << 0 << German << "Date"
                                     << "14.07.2005 18:30:05";
        // The short date of English (United States) has a two-digit year; the list shows four.
        QTest::newRow("date us english four-digit year")
            << "Exif.Image.DateTime"
            << "2008:07:31 09:05:00" << 0 << QLocale(QLocale::English, QLocale::UnitedStates)
            << "Date"
            << "7/31/2008 9:05:00 AM";
        // The all-zero date of a camera without a clock is listed as its parsed value, 1 January
        // of year 1, rather than left out.
        QTest::newRow("date without clock") << "Exif.Image.DateTime"
                                            << "0000:00:00 00:00:00" << 0 << c << "Date"
                                            << "1 Jan 0001";
    }
    void formatsOneProperty() {
        QFETCH(QString, key);
        QFETCH(QString, raw);
        QFETCH(int, type);
        QFETCH(QLocale, locale);
        QFETCH(QString, label);
        QFETCH(QString, value);
        // Every row rewrites the same file name, so each row reads only its own entry.
        const QString path = dir_.filePath("one.jpg");
        QVERIFY(
            ExifTestFiles::WriteJpegWithExif(path, {{key.toStdString(), raw.toStdString(), type}}));
        FakeDialogs dialogs;

        const PropertyListing listing = ShowPictureProperties(path, dialogs, locale);

        QCOMPARE(dialogs.messages(), QStringList());
        QVERIFY(listing.listed);
        // The helper's picture is listed as 16 x 8 pixels, so the size row comes first and the one
        // property row follows it.
        QCOMPARE(RowsText(listing.rows), "Image size=16 x 8 pixels\n" + label + "=" + value);
    }

    void rowsFollowTheTableOrder() {
        const QString path = dir_.filePath("all.jpg");
        // Written in a scrambled order; IFD0 and the Exif IFD interleave in the listing.
        QVERIFY(
            ExifTestFiles::WriteJpegWithExif(path, {{"Exif.Image.Orientation", "6"},
                                                    {"Exif.Photo.Flash", "16"},
                                                    {"Exif.Photo.MeteringMode", "3"},
                                                    {"Exif.Photo.ExposureProgram", "2"},
                                                    {"Exif.Photo.ExposureBiasValue", "1/2"},
                                                    {"Exif.Photo.ISOSpeedRatings", "400"},
                                                    {"Exif.Photo.FocalLength", "50/1"},
                                                    {"Exif.Photo.ShutterSpeedValue", "6/1"},
                                                    {"Exif.Photo.ExposureTime", "1/60"},
                                                    {"Exif.Photo.ApertureValue", "4/1"},
                                                    {"Exif.Photo.FNumber", "4/1"},
                                                    {"Exif.Image.DateTime", "2005:07:14 18:30:05"},
                                                    {"Exif.Image.Model", "Model X"},
                                                    {"Exif.Image.Make", "Maker Co"}}));
        FakeDialogs dialogs;

        const PropertyListing listing = ShowPictureProperties(path, dialogs, QLocale::c());

        QCOMPARE(dialogs.messages(), QStringList());
        // Tracing the raw values: F number 4/1 is F4, and aperture 4/1 as APEX is 2^(4/2) = F4.
        // Shutter 6 gives 2^6 = 64, so 1/64 sec, and bias 1/2 gives 0.5 EV. Program 2, metering 3
        // and flash 16 go through their tables.
        QCOMPARE(RowsText(listing.rows), QStringLiteral("Image size=16 x 8 pixels\n"
                                                        "Camera make=Maker Co\n"
                                                        "Camera model=Model X\n"
                                                        "Date=14 Jul 2005 18:30:05\n"
                                                        "F number=F4\n"
                                                        "Aperture=F4\n"
                                                        "Exposure time=1/60 sec\n"
                                                        "Shutter speed=1/64 sec\n"
                                                        "Focal length=50 mm\n"
                                                        "ISO=400\n"
                                                        "Exposure compensation=0.5 EV\n"
                                                        "Exposure Program=Program Normal\n"
                                                        "Metering mode=Spot\n"
                                                        "Flash=Off\n"
                                                        "Orientation=Portrait"));
    }

    // The same camera fields give the same rows in every type that carries EXIF; the size is
    // the one stored, before an EXIF Orientation is applied (HEIF and AVIF: as their
    // container gives it, turned here).
    void rowsOfEveryType_data() {
        QTest::addColumn<QString>("type");
        for (const char* type : {"png", "webp", "tiff", "heic", "avif"})
            QTest::newRow(type) << QString(type);
    }
    void rowsOfEveryType() {
        QFETCH(QString, type);
        // The same four entries go into every container, so any difference in rows can come only
        // from how each type's EXIF block is found or how its size is read.
        const auto entries = {std::pair{"Exif.Image.Make", "Maker Co"},
                              std::pair{"Exif.Image.DateTime", "2005:07:14 18:30:05"},
                              std::pair{"Exif.Image.Orientation", "6"},
                              std::pair{"Exif.Photo.FNumber", "28/10"}};
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        // PNG carries the TIFF-structured block in an "eXIf" chunk. WebP and TIFF are encoded at
        // quality 100 and then given the entries by WithExif.
        if (type == "png") {
            bytes = PictureTypeFiles::WithPngChunk(PictureTypeFiles::Encode(picture, "png"), "eXIf",
                                                   PictureTypeFiles::TiffBlock(entries));
        } else if (type == "webp" || type == "tiff") {
            bytes = PictureTypeFiles::WithExif(
                PictureTypeFiles::Encode(picture, type.toLatin1().constData(), 100), entries);
        } else {
            HeifFile heif;
            heif.format = type == "heic" ? heif_compression_HEVC : heif_compression_AV1;
            // The rotation is set in the HEIF container as well as in EXIF. The two HEIF types are
            // expected at 48 x 64, while the others report the stored 64 x 48, and all of them
            // list EXIF orientation 6 as Portrait.
            heif.orientation = heif_orientation_rotate_90_cw;
            heif.exif = PictureTypeFiles::TiffBlock(entries);
            bytes = heif.encode(picture);
            // An empty encoding means the installed libheif cannot write this format, so the row
            // is skipped rather than failed.
            if (bytes.isEmpty())
                QSKIP("libheif has no encoder for this format here");
        }
        const QString path = dir_.filePath("camera." + type);
        QVERIFY(WriteBytes(path, bytes));
        FakeDialogs dialogs;

        const PropertyListing listing = ShowPictureProperties(path, dialogs, QLocale::c());

        QCOMPARE(dialogs.messages(), QStringList());
        const QString size = type == "heic" || type == "avif" ? "48 x 64" : "64 x 48";
        QCOMPARE(RowsText(listing.rows), "Image size=" + size +
                                             " pixels\n"
                                             "Camera make=Maker Co\n"
                                             "Date=14 Jul 2005 18:30:05\n"
                                             "F number=F2.8\n"
                                             "Orientation=Portrait");
    }

    // Damaged or foreign files are still listed, and no message is shown. The size row reads 0 x 0
    // when no picture header can be read. A field whose data lies outside the file is left out,
    // while the camera make is still listed.
    void filesWithoutProperties_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("rows");
        QTest::newRow("jpeg without exif") << "plain"
                                           << "Image size=16 x 8 pixels";
        QTest::newRow("not a picture") << "text"
                                       << "Image size=0 x 0 pixels";
        // The cut loses the frame header too, so the size reads as 0 x 0.
        QTest::newRow("cut inside the exif block") << "truncated"
                                                   << "Image size=0 x 0 pixels";
        QTest::newRow("item data past the end") << "past-end"
                                                << "Image size=16 x 8 pixels\n"
                                                   "Camera make=Maker Co";
    }
    void filesWithoutProperties() {
        QFETCH(QString, kind);
        QFETCH(QString, rows);
        const QString path = dir_.filePath(kind + ".jpg");
        // The file is built one of three ways: plain text under a .jpg name, a JPEG without any
        // EXIF, or a JPEG with two entries. That last JPEG is then either cut to 100 bytes or has
        // one tag's data pointed past the end of the file.
        if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("no picture here\n");
        } else if (kind == "plain") {
            QVERIFY(ExifTestFiles::WriteJpeg(path));
        } else {
            QVERIFY(ExifTestFiles::WriteJpegWithExif(
                path, {{"Exif.Image.Make", "Maker Co"}, {"Exif.Photo.FNumber", "28/10"}}));
            if (kind == "truncated")
                QVERIFY(ExifTestFiles::Truncate(path, 100));
            else
                QVERIFY(ExifTestFiles::PointTagPastEnd(path, 33437, 5));
        }
        FakeDialogs dialogs;

        const PropertyListing listing = ShowPictureProperties(path, dialogs, QLocale::c());

        QVERIFY(listing.listed);
        QCOMPARE(RowsText(listing.rows), rows);
        QCOMPARE(dialogs.messages(), QStringList());
    }

    // A path that names no file, names a folder, or is empty must leave listed false with no rows
    // and no message.
    void noFileLeavesTheListAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "gone.jpg";
        QTest::newRow("folder") << "folder.jpg";
        QTest::newRow("empty path") << "";
    }
    void noFileLeavesTheListAlone() {
        QFETCH(QString, name);
        // The folder is made before every row, and mkpath also succeeds when it already exists, so
        // later rows do not fail here.
        QVERIFY(QDir().mkpath(dir_.filePath("folder.jpg")));
        FakeDialogs dialogs;
        const PropertyListing listing = ShowPictureProperties(
            name.isEmpty() ? QString() : dir_.filePath(name), dialogs, QLocale::c());
        QVERIFY(!listing.listed);
        QVERIFY(listing.rows.isEmpty());
        QCOMPARE(dialogs.messages(), QStringList());
    }

    // A failure names the file and what went wrong; the rows before it stay, the failing
    // row keeps its label, and nothing after it is listed.
    void failureStopsTheListing_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");

        // Zero denominators, a short where a fraction is needed, a shutter value whose power of
        // two cannot fit (2147483647), and dates that are not numbers each get their own
        // description. A rejected date is quoted as found, blanks included.
        QTest::newRow("f-number zero denominator") << "Exif.Photo.FNumber"
                                                   << "28/0" << 0 << "F number"
                                                   << "Division by zero";
        QTest::newRow("focal length as a short") << "Exif.Photo.FocalLength"
                                                 << "50" << 3 << "Focal length"
                                                 << "Not a fraction: \"50\"";
        QTest::newRow("aperture zero denominator") << "Exif.Photo.ApertureValue"
                                                   << "3/0" << 0 << "Aperture"
                                                   << "Division by zero";
        QTest::newRow("shutter too large") << "Exif.Photo.ShutterSpeedValue"
                                           << "2147483647/1" << 0 << "Shutter speed"
                                           << "Overflow";
        QTest::newRow("blank date") << "Exif.Image.DateTime"
                                    << "    :  :     :  :  " << 0 << "Date"
                                    << "Not a date: \"    :  :     :  :  \"";
        QTest::newRow("garbage date") << "Exif.Image.DateTime"
                                      << "garbage" << 0 << "Date"
                                      << "Not a date: \"garbage\"";
    }
    void failureStopsTheListing() {
        QFETCH(QString, key);
        QFETCH(QString, raw);
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(QString, description);
        const QString path = dir_.filePath("broken.jpg");
        // In the table order, the broken entry falls between Make and Orientation. The expected
        // rows therefore show that Make survives and Orientation is never reached.
        QVERIFY(
            ExifTestFiles::WriteJpegWithExif(path, {{"Exif.Image.Make", "Maker Co"},
                                                    {key.toStdString(), raw.toStdString(), type},
                                                    {"Exif.Image.Orientation", "6"}}));
        FakeDialogs dialogs;

        const PropertyListing listing = ShowPictureProperties(path, dialogs, QLocale::c());

        // Exactly one message is expected. It joins "EXIF error in", the full path and the
        // description with CR LF pairs.
        QCOMPARE(dialogs.messages(),
                 QStringList{"EXIF error in\r\n" + path + "\r\n" + description});
        QVERIFY(listing.listed);
        QCOMPARE(RowsText(listing.rows),
                 "Image size=16 x 8 pixels\nCamera make=Maker Co\n" + label + "=");
    }

private:
    // One temporary folder serves all test functions of the class and is removed with the test
    // object.
    QTemporaryDir dir_;
};

QTEST_MAIN(TestPictureProperties)
#include "tst_pictureproperties.moc"
