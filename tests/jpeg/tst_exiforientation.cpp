/*
 * Checks that the EXIF orientation value reads the same from a file (PictureOrientation::FromFile)
 * and from JPEG bytes (ExifOrientation::FromJpeg). It checks that damaged, missing or out-of-range
 * data reads as 1, and that the ExifOrientation helpers turn stored pixels upright. WithApp1
 * builds a minimal EXIF block by hand, so each damage case is exact down to the byte. Files go to
 * a temporary folder that lives as long as the test object, so initTestCase must pass before any
 * test writes there.
 */
#include "jpeg/ExifOrientation.h"
#include "pictures/PictureOrientation.h"
#include "support/OrientedPictures.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace OrientedPictures;

namespace {

// An APP1 segment holding a TIFF block with one IFD0 entry (tag, type, count, value), in
// either byte order; inserted after the SOI of jpeg.
QByteArray WithApp1(const QByteArray& jpeg, bool bigEndian, quint16 tag, quint16 type,
                    quint32 count, quint16 value, quint16 entries = 1) {
    // The TIFF block opens with its byte order mark; put16 and put32 then write every later number
    // in that same order.
    QByteArray tiff(bigEndian ? "MM" : "II");
    auto put16 = [&](quint16 v) {
        char raw[2];
        bigEndian ? qToBigEndian(v, raw) : qToLittleEndian(v, raw);
        tiff.append(raw, 2);
    };
    auto put32 = [&](quint32 v) {
        char raw[4];
        bigEndian ? qToBigEndian(v, raw) : qToLittleEndian(v, raw);
        tiff.append(raw, 4);
    };
    // 42 and then the offset 8 of IFD0, so IFD0 starts right after this 8-byte header.
    put16(42);
    put32(8);
    put16(entries); // a count larger than the entries present is a damaged block
    put16(tag);
    put16(type);
    put32(count);
    // The SHORT value fills the first two bytes of the four-byte value field and the rest is zero,
    // in both byte orders.
    put16(value);
    put16(0);
    put32(0); // no further IFD
    QByteArray app1("\xFF\xE1", 2);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    char length[2];
    // The segment length counts its own two bytes but not the marker: the TIFF block is 26 bytes
    // and the body 32, so 34 is written.
    qToBigEndian(quint16(body.size() + 2), length);
    app1.append(length, 2);
    app1.append(body);
    // left(2) is the SOI marker, so the APP1 segment becomes the first segment of the file.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

class TestExifOrientation : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Every value written by exiv2 reads back, from the file and from its bytes.
    void readsTheTag_data() {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        // Writing 0 gives a file without an orientation; 1, the value for no turn, is expected
        // back.
        QTest::newRow("no EXIF") << 0 << 1;
        for (int value = 1; value <= 8; ++value)
            QTest::addRow("orientation %d", value) << value << value;
    }
    void readsTheTag() {
        QFETCH(int, written);
        QFETCH(int, read);
        const QString path = dir_.filePath(QStringLiteral("tagged%1.jpg").arg(written));
        QVERIFY(WriteJpeg(path, Quarters(QSize(64, 48)), written));
        QCOMPARE(PictureOrientation::FromFile(path), read);
        QCOMPARE(ExifOrientation::FromJpeg(ReadBytes(path)), read);
    }

    // Damaged or odd blocks are read as a picture that needs no turn.
    void damagedValuesMeanNormal_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("read");
        const QByteArray jpeg = EncodeJpeg(Quarters(QSize(32, 16)));
        QTest::newRow("big-endian block") << WithApp1(jpeg, true, 0x0112, 3, 1, 6) << 6;
        QTest::newRow("little-endian block") << WithApp1(jpeg, false, 0x0112, 3, 1, 8) << 8;
        QTest::newRow("zero") << WithApp1(jpeg, false, 0x0112, 3, 1, 0) << 1;
        QTest::newRow("nine") << WithApp1(jpeg, true, 0x0112, 3, 1, 9) << 1;
        QTest::newRow("all bits") << WithApp1(jpeg, false, 0x0112, 3, 1, 0xFFFF) << 1;
        QTest::newRow("not a short") << WithApp1(jpeg, false, 0x0112, 2, 2, 0x0036) << 1;
        QTest::newRow("no values") << WithApp1(jpeg, false, 0x0112, 3, 0, 6) << 1;
        // 500 twelve-byte entries would need about 6000 bytes in a block of 34, so the reader has
        // to stop at the block's end.
        QTest::newRow("entry count past the block")
            << WithApp1(jpeg, false, 0x0110, 2, 1, 0, 500) << 1;
        QTest::newRow("other tag only") << WithApp1(jpeg, false, 0x0110, 3, 1, 6) << 1;
        QByteArray badHeader = WithApp1(jpeg, false, 0x0112, 3, 1, 6);
        // Offset 14 is past SOI (2), the APP1 marker and length (4), the Exif prefix (6) and the
        // byte order mark (2): it is the low byte of the little-endian 42.
        badHeader[2 + 4 + 6 + 2] = 43; // the TIFF magic number 42, broken
        QTest::newRow("not a TIFF block") << badHeader << 1;
        const QByteArray whole = WithApp1(jpeg, false, 0x0112, 3, 1, 6);
        // 20 bytes end right after the 8-byte TIFF header, before the IFD0 entry count.
        QTest::newRow("file cut inside the EXIF block") << whole.left(20) << 1;
        QTest::newRow("not a JPEG") << QByteArray("BM just words") << 1;
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void damagedValuesMeanNormal() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, read);
        QCOMPARE(ExifOrientation::FromJpeg(bytes), read);
        const QString path = dir_.filePath(QStringLiteral("damaged.jpg"));
        QVERIFY(WriteBytes(path, bytes));
        QCOMPARE(PictureOrientation::FromFile(path), read);
    }

    // A path that does not exist and a path that is a folder both read as 1, not as an error.
    void missingFileOrFolderIsNormal() {
        QCOMPARE(PictureOrientation::FromFile(dir_.filePath(QStringLiteral("gone.jpg"))), 1);
        QCOMPARE(PictureOrientation::FromFile(dir_.path()), 1);
    }

    // The stored pixels of each orientation, turned upright, are exactly the upright picture.
    void turnsStoredPixelsUpright_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        for (int value = 1; value <= 8; ++value) {
            // Sides of unequal length, one odd, so a swapped width and height or a turn the wrong
            // way changes the size or the pixels.
            QTest::addRow("%d landscape", value) << value << QSize(7, 4);
            QTest::addRow("%d portrait", value) << value << QSize(4, 7);
        }
    }
    void turnsStoredPixelsUpright() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        // Every pixel different, so that any misplaced one shows.
        QImage upright(size, QImage::Format_RGB32);
        // With at most 7 columns and rows, x * 30 and y * 30 stay within 0 to 180, so each pixel's
        // red and green pair is unique and fits a byte.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                upright.setPixel(x, y, qRgb(x * 30, y * 30, 100));
        const QImage stored = Stored(upright, orientation);
        // Shown must give the upright size from the stored one, with the sides swapped for 5 to 8.
        QCOMPARE(ExifOrientation::Shown(stored.size(), orientation), size);
        const QImage shown = ExifOrientation::Upright(stored, orientation);
        QCOMPARE(shown.format(), QImage::Format_RGB32);
        QCOMPARE(shown, upright);
        QCOMPARE(ExifOrientation::SwapsSides(orientation), orientation >= 5);
        QCOMPARE(ExifOrientation::Mirrors(orientation),
                 orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7);
    }
};

QTEST_MAIN(TestExifOrientation)
#include "tst_exiforientation.moc"
