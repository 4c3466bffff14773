/*
 * Tests PropertyItems, which reads a picture file's EXIF items by tag number through a loadable
 * EXIF reader module, and PicturePixelSize. Each test writes a file into a temporary folder, with
 * EXIF entries given by key name, builds PropertyItems on its path and checks has, item and count.
 * Files without EXIF, text, empty, missing, damaged or cut short must all come out as holding no
 * items rather than failing. ProgramModules::SetFolders decides where the module is looked for;
 * the module test sets it back to the program folder at its end, so later tests find the module
 * again.
 */
#include "platform/ProgramModules.h"
#include "platform/PropertyItems.h"
#include "support/ExifTestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using ExifTestFiles::Entry;
using ExifTestFiles::HostBytes16;
using ExifTestFiles::HostBytes32;

namespace {} // namespace

class TestPropertyItems : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void readsItemsOfBothIfds_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("value");

        // An ascii item's length counts its closing zero: "Maker Co" is 8 characters, so 9 bytes.
        QTest::newRow("ascii make keeps its zero byte") << 271 << 2 << QByteArray("Maker Co", 9);
        QTest::newRow("short orientation") << 274 << 3 << HostBytes16(6);
        // A rational is two 32-bit parts, numerator then denominator: 28/10 gives 8 bytes, so
        // length 8.
        QTest::newRow("rational f-number") << 33437 << 5 << HostBytes32({28, 10});
        QTest::newRow("signed rational bias") << 37380 << 10 << HostBytes32({-1, 3});
        // Every one of the three shorts is kept, so the length is 6 bytes, not 2.
        QTest::newRow("three shorts, all kept")
            << 37385 << 3 << HostBytes16(24) + HostBytes16(1) + HostBytes16(2);
        // The bytes 48 50 51 48, written as an undefined item, read back as the four characters
        // "0230".
        QTest::newRow("undefined version") << 36864 << 7 << QByteArray("0230");
    }
    void readsItemsOfBothIfds() {
        QFETCH(int, tag);
        QFETCH(int, type);
        QFETCH(QByteArray, value);
        const QString path = dir_.filePath("items.jpg");
        QVERIFY(
            ExifTestFiles::WriteJpegWithExif(path, {{"Exif.Image.Make", "Maker Co"},
                                                    {"Exif.Image.Orientation", "6"},
                                                    {"Exif.Photo.FNumber", "28/10"},
                                                    {"Exif.Photo.ExposureBiasValue", "-1/3"},
                                                    {"Exif.Photo.Flash", "24 1 2"},
                                                    {"Exif.Photo.ExifVersion", "48 50 51 48"}}));

        // One file holds the tags of every row and only the fetched tag is checked; each row
        // writes items.jpg again.
        const PropertyItems items(path);
        QVERIFY(items.has(quint16(tag)));
        const std::optional<PropertyItem> item = items.item(quint16(tag));
        QVERIFY(item.has_value());
        QCOMPARE(item->tag, quint16(tag));
        QCOMPARE(item->type, quint16(type));
        // The length is the value's byte count, not its number of components.
        QCOMPARE(item->length, quint32(value.size()));
        QCOMPARE(item->value, value);
    }

    void absentTagIsReported() {
        const QString path = dir_.filePath("make.jpg");
        QVERIFY(ExifTestFiles::WriteJpegWithExif(path, {{"Exif.Image.Make", "Maker Co"}}));
        const PropertyItems items(path);
        // 33437 is the FNumber tag, never written here; has and item must agree that it is absent.
        QVERIFY(!items.has(33437));
        QVERIFY(!items.item(33437).has_value());
    }

    // The thumbnail's IFD and the GPS IFD reuse tag numbers of the main image; their items
    // must not be taken for the picture's own.
    void otherIfdsAreNotRead() {
        const QString path = dir_.filePath("other.jpg");
        QVERIFY(ExifTestFiles::WriteJpegWithExif(path, {{"Exif.Image.Make", "Maker Co"},
                                                        {"Exif.Thumbnail.Orientation", "6"},
                                                        {"Exif.GPSInfo.GPSVersionID", "2 2 0 0"}}));
        const PropertyItems items(path);
        QVERIFY(items.has(271));
        QVERIFY(!items.has(274)); // Orientation of the thumbnail only
        QVERIFY(!items.has(0));   // GPSVersionID is tag 0 of the GPS IFD
    }

    void filesWithoutItems_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("jpeg without exif") << "plain";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("missing file") << "missing";
    }
    void filesWithoutItems() {
        QFETCH(QString, kind);
        // Every kind gets a .jpg name, so the extension alone must not make a file read as having
        // items; "missing" writes nothing at all.
        const QString path = dir_.filePath(kind + ".jpg");
        if (kind == "plain") {
            QVERIFY(ExifTestFiles::WriteJpeg(path));
        } else if (kind != "missing") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == "text" ? "not a picture at all\n" : "");
        }
        const PropertyItems items(path);
        QCOMPARE(items.count(), 0);
        QVERIFY(!items.has(271));
    }

    // exiv2 lists an item whose data lies outside the file with no values; it must come out
    // as absent, while the items around it are still read.
    void itemWithDataPastTheEndIsAbsent() {
        const QString path = dir_.filePath("damaged.jpg");
        QVERIFY(ExifTestFiles::WriteJpegWithExif(
            path, {{"Exif.Image.Make", "Maker Co"}, {"Exif.Photo.FNumber", "28/10"}}));
        // Only the FNumber item is damaged; Make in the same file must still be read.
        QVERIFY(ExifTestFiles::PointTagPastEnd(path, 33437, 5));
        const PropertyItems items(path);
        QVERIFY(!items.has(33437));
        QVERIFY(items.has(271));
    }

    void truncatedFileDoesNotThrow() {
        const QString path = dir_.filePath("cut.jpg");
        QVERIFY(ExifTestFiles::WriteJpegWithExif(
            path, {{"Exif.Image.Make", "Maker Co"}, {"Exif.Photo.FNumber", "28/10"}}));
        // Each cut is made on the same file, shorter each time; every cut must leave FNumber
        // absent without the constructor throwing.
        for (qint64 size : {10, 40, 80, 120}) {
            QVERIFY(ExifTestFiles::Truncate(path, size));
            const PropertyItems items(path);
            QVERIFY(!items.has(33437));
        }
    }

    // Without a working EXIF reader module every picture reads as one without items, the
    // reason is logged once, and the module is found again once the folders hold it.
    void withoutTheExifModuleThereAreNoItems_data() {
        QTest::addColumn<QString>("moduleFile"); // what lies in the folder under its name
        QTest::addColumn<QString>("reason");
        QTest::newRow("no module") << QString() << "orrisdeck_exif.so not found in ";
        QTest::newRow("not a library") << "text"
                                       << "Cannot load library ";
        // A real library of the program, the sound player, copied under the EXIF module's name:
        // loading works, but the entry point is not found.
        QTest::newRow("another module")
            << ORRISDECK_PROGRAM_DIR "/orrisdeck_soundplayer.so"
            << "orrisdeck_exif.so has no entry point OrrisdeckReadPropertyItems";
    }
    void withoutTheExifModuleThereAreNoItems() {
        QFETCH(QString, moduleFile);
        QFETCH(QString, reason);
        const QString path = dir_.filePath("module.jpg");
        QVERIFY(ExifTestFiles::WriteJpegWithExif(path, {{"Exif.Image.Make", "Maker Co"}}));
        QTemporaryDir folder;
        const QString module = folder.filePath("orrisdeck_exif.so");
        if (moduleFile == "text") {
            QFile file(module);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a library\n");
        } else if (!moduleFile.isEmpty()) {
            QVERIFY(QFile::copy(moduleFile, module));
        }
        ProgramModules::SetFolders({folder.path()});
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^The EXIF reader cannot be loaded: .*" +
                                                QRegularExpression::escape(reason)));
        // Added after ignoreMessage, this fails the test on any further matching warning: of the
        // two reads below, only one may log the reason.
        QTest::failOnWarning(QRegularExpression("cannot be loaded"));
        for (int read = 0; read < 2; ++read)
            QCOMPARE(PropertyItems(path).count(), 0);
        // Setting the folders again must make the module be looked for anew, so the earlier
        // failure is not kept.
        ProgramModules::SetFolders({QStringLiteral(ORRISDECK_PROGRAM_DIR)});
        QVERIFY(PropertyItems(path).has(271));
    }

    void pixelSizeFromHeader_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("jpeg") << "jpeg" << QSize(40, 30);
        // Unreadable and missing files must give QSize(0, 0), not an invalid QSize, whose sides
        // are -1.
        QTest::newRow("text file") << "text" << QSize(0, 0);
        QTest::newRow("missing") << "missing" << QSize(0, 0);
    }
    void pixelSizeFromHeader() {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        const QString path = dir_.filePath(kind + ".jpg");
        if (kind == "jpeg") {
            QVERIFY(ExifTestFiles::WriteJpeg(path, 40, 30));
        } else if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        QCOMPARE(PicturePixelSize(path), size);
    }

private:
    // Shared by every test; init checks it is usable before each one. Files with the same name are
    // overwritten across rows.
    QTemporaryDir dir_;
};

QTEST_MAIN(TestPropertyItems)
#include "tst_propertyitems.moc"
