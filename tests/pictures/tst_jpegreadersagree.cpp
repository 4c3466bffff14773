// Every reader of a JPEG's markers and EXIF block fed the same damaged files: the EXIF
// Orientation, the stored thumbnail, the recorded picture size, the header scan, the
// picture's size as TurboJPEG, Qt and the thumbnailer read it, and the upright decoder and
// strip thumbnail that show the photo. They must agree on what each file holds.
#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegHeaderScan.h"
#include "jpeg/JpegThumbnailer.h"
#include "pictures/PictureOrientation.h"
#include "pictures/Thumbnail.h"
#include "pictures/UprightDecoder.h"
#include "platform/KeptMessage.h"
#include "platform/PropertyItems.h"
#include "support/OrientedPictures.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>

using namespace OrientedPictures;

namespace {

// A portrait photo as a camera held on its side stores it: landscape pixels, Orientation 6.
const QSize StoredSize(96, 64);
const QSize StoredThumbnailSize(48, 32);

QImage UprightPicture() {
    return Quarters(StoredSize.transposed());
}

// The places in the TIFF block that the damaged cases change.
namespace Place {
constexpr int ByteOrder = 0;
constexpr int Ifd0Offset = 4;
constexpr int Ifd0 = 8;                // two entries: Orientation, the Exif IFD's offset
constexpr int ExifPointer = Ifd0 + 14; // the Exif IFD entry
constexpr int Ifd1Link = Ifd0 + 26;
constexpr int ExifIfd = Ifd1Link + 4; // PixelXDimension, PixelYDimension
constexpr int Ifd1 = ExifIfd + 30;    // JPEGInterchangeFormat and its length
constexpr int ThumbnailLength = Ifd1 + 14 + 8;
constexpr int Thumbnail = Ifd1 + 30;
} // namespace Place

// A TIFF block in either byte order: IFD0 with Orientation 6 and the Exif IFD's offset, the
// Exif IFD with the picture's recorded size, IFD1 with the stored thumbnail.
class TiffBlock {
public:
    explicit TiffBlock(bool bigEndian) : bigEndian_(bigEndian) {}

    QByteArray bytes;

    void put16(quint16 value) {
        char raw[2];
        bigEndian_ ? qToBigEndian(value, raw) : qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    }
    void put32(quint32 value) {
        char raw[4];
        bigEndian_ ? qToBigEndian(value, raw) : qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    }
    void set16(int at, quint16 value) {
        bigEndian_ ? qToBigEndian(value, bytes.data() + at)
                   : qToLittleEndian(value, bytes.data() + at);
    }
    void set32(int at, quint32 value) {
        bigEndian_ ? qToBigEndian(value, bytes.data() + at)
                   : qToLittleEndian(value, bytes.data() + at);
    }
    void entry(quint16 tag, quint16 type, quint32 value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(quint16(value));
            put16(0);
        } else {
            put32(value);
        }
    }

    static TiffBlock Make(bool bigEndian, const QByteArray& thumbnail) {
        TiffBlock tiff(bigEndian);
        tiff.bytes = bigEndian ? "MM" : "II";
        tiff.put16(42);
        tiff.put32(Place::Ifd0);
        tiff.put16(2);
        tiff.entry(0x0112, 3, 6);
        tiff.entry(0x8769, 4, Place::ExifIfd);
        tiff.put32(Place::Ifd1);
        tiff.put16(2);
        tiff.entry(0xA002, 4, quint32(StoredSize.width()));
        tiff.entry(0xA003, 4, quint32(StoredSize.height()));
        tiff.put32(0);
        tiff.put16(2);
        tiff.entry(0x0201, 4, Place::Thumbnail);
        tiff.entry(0x0202, 4, quint32(thumbnail.size()));
        tiff.put32(0);
        Q_ASSERT(tiff.bytes.size() == Place::Thumbnail);
        tiff.bytes.append(thumbnail);
        return tiff;
    }

private:
    bool bigEndian_;
};

QByteArray App1(const QByteArray& tiff) {
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    char length[2];
    qToBigEndian(quint16(body.size() + 2), length);
    return QByteArray("\xFF\xE1", 2) + QByteArray(length, 2) + body;
}

// The photo's file in three pieces: SOI and JFIF segment, the EXIF segment, then the rest
// from the quantisation table (DQT) on. Each case joins them, with its damage.
struct Pieces {
    QByteArray head;
    QByteArray app1;
    QByteArray tables;

    QByteArray joined(const QByteArray& beforeApp1 = {},
                      const QByteArray& beforeTables = {}) const {
        return head + beforeApp1 + app1 + beforeTables + tables;
    }
};

Pieces MakePieces(bool bigEndian, const std::function<void(TiffBlock&)>& damage = {}) {
    const QByteArray picture = EncodeJpeg(OrientedPictures::Stored(UprightPicture(), 6));
    const qsizetype tables = picture.indexOf(QByteArray("\xFF\xDB", 2));
    TiffBlock tiff = TiffBlock::Make(
        bigEndian,
        EncodeJpeg(OrientedPictures::Stored(UprightPicture(), 6).scaled(StoredThumbnailSize)));
    if (damage)
        damage(tiff);
    return {picture.left(tables), App1(tiff.bytes), picture.mid(tables)};
}

// The box of a strip thumbnail's pixels that are not the grey background.
QRect DrawnBox(const QImage& square) {
    QRect box;
    for (int y = 0; y < square.height(); ++y)
        for (int x = 0; x < square.width(); ++x)
            if ((square.pixel(x, y) & 0xFFFFFF) != 0xC0C0C0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestJpegReadersAgree : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void everyReaderReadsTheSameFile_data();
    void everyReaderReadsTheSameFile();
};

void TestJpegReadersAgree::everyReaderReadsTheSameFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("picture");      // the picture can be decoded
    QTest::addColumn<int>("orientation");   // the Orientation read
    QTest::addColumn<bool>("thumbnail");    // the stored thumbnail is found
    QTest::addColumn<bool>("recordedSize"); // the recorded picture size is found
    QTest::addColumn<int>("strayBytes");    // bytes skipped between segments

    const Pieces little = MakePieces(false);
    const Pieces big = MakePieces(true);
    QTest::newRow("whole, little-endian") << little.joined() << true << 6 << true << true << 0;
    QTest::newRow("whole, big-endian") << big.joined() << true << 6 << true << true << 0;

    // Damage between the segments, as cameras and editors write it and libjpeg reads it.
    QTest::newRow("two stray bytes before DQT")
        << little.joined({}, QByteArray(2, '\0')) << true << 6 << true << true << 2;
    QTest::newRow("stray bytes before APP1")
        << big.joined(QByteArray("xyz")) << true << 6 << true << true << 3;
    QTest::newRow("fill bytes before APP1 and DQT")
        << little.joined(QByteArray(3, '\xFF'), QByteArray(2, '\xFF')) << true << 6 << true << true
        << 0;
    QTest::newRow("0xFF 0x00 before DQT")
        << little.joined({}, QByteArray("\xFF\x00", 2)) << true << 6 << true << true << 2;
    QTest::newRow("restart marker before DQT")
        << little.joined({}, QByteArray("\xFF\xD0", 2)) << true << 6 << true << true << 0;
    QTest::newRow("zero-length segment before DQT")
        << little.joined({}, QByteArray("\xFF\xE5\x00\x00", 4)) << true << 6 << true << true << 0;
    QTest::newRow("second SOI before DQT")
        << little.joined({}, QByteArray("\xFF\xD8", 2)) << false << 1 << false << false << 0;
    QTest::newRow("EOI before DQT")
        << little.joined({}, QByteArray("\xFF\xD9", 2)) << false << 1 << false << false << 0;
    const QByteArray whole = little.joined();
    QTest::newRow("cut inside APP1") << whole.left(little.head.size() + little.app1.size() / 2)
                                     << false << 1 << false << false << 0;
    QTest::newRow("cut before the scan") << whole.left(whole.lastIndexOf(QByteArray("\xFF\xDA", 2)))
                                         << false << 1 << false << false << 0;

    // Damage inside the EXIF block: the picture itself stays readable.
    QTest::newRow("wrong byte-order mark")
        << MakePieces(false, [](TiffBlock& t) { t.bytes[Place::ByteOrder + 1] = 'M'; }).joined()
        << true << 1 << false << false << 0;
    QTest::newRow("IFD0 offset past the end")
        << MakePieces(true, [](TiffBlock& t) { t.set32(Place::Ifd0Offset, 0x7FFFFFF0); }).joined()
        << true << 1 << false << false << 0;
    QTest::newRow("IFD0 entry count past the end")
        << MakePieces(false, [](TiffBlock& t) { t.set16(Place::Ifd0, 5000); }).joined() << true << 1
        << false << false << 0;
    QTest::newRow("IFD1 offset past the end")
        << MakePieces(false, [](TiffBlock& t) { t.set32(Place::Ifd1Link, 0xFFFFFF00); }).joined()
        << true << 6 << false << true << 0;
    QTest::newRow("IFD1 loops back to IFD0")
        << MakePieces(true, [](TiffBlock& t) { t.set32(Place::Ifd1Link, Place::Ifd0); }).joined()
        << true << 6 << false << true << 0;
    QTest::newRow("Exif IFD loops back to IFD0")
        << MakePieces(false, [](TiffBlock& t) { t.set32(Place::ExifPointer + 8, Place::Ifd0); })
               .joined()
        << true << 6 << true << false << 0;
    QTest::newRow("thumbnail past the end")
        << MakePieces(true, [](TiffBlock& t) { t.set32(Place::ThumbnailLength, 0x10000); }).joined()
        << true << 6 << false << true << 0;
}

void TestJpegReadersAgree::everyReaderReadsTheSameFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, picture);
    QFETCH(int, orientation);
    QFETCH(bool, thumbnail);
    QFETCH(bool, recordedSize);
    QFETCH(int, strayBytes);
    const QString path = dir_.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(WriteBytes(path, bytes));
    const QSize size = picture ? StoredSize : QSize();

    // The markers and the EXIF block.
    QCOMPARE(ExifOrientation::FromJpeg(bytes), orientation);
    QCOMPARE(PictureOrientation::FromFile(path), orientation);
    const JpegHeaderScan scan = ScanJpegHeader(bytes);
    QCOMPARE(scan.result == JpegHeaderScan::Result::Complete, picture);
    if (picture)
        QCOMPARE(scan.size, size);
    QCOMPARE(scan.strayBytes, qsizetype(strayBytes));
    QCOMPARE(scan.exifThumbnailOffset >= 0, thumbnail);
    ExifThumbnailPlace place;
    QCOMPARE(FindExifThumbnail(bytes, &place), thumbnail);
    if (thumbnail) {
        QCOMPARE(place.tiff + place.start, scan.exifThumbnailOffset);
        QCOMPARE(place.length, scan.exifThumbnailLength);
    }
    ExifPixelSizePlace recorded;
    QCOMPARE(FindExifPixelSize(bytes, &recorded), recordedSize);
    if (recordedSize)
        QCOMPARE(QSize(int(recorded.width), int(recorded.height)), StoredSize);

    // The picture's size, as TurboJPEG, Qt's reader and the thumbnailer read it.
    PictureDecoder decoder;
    QCOMPARE(decoder.open(path).pixelSize, size);
    QCOMPARE(PicturePixelSize(path), picture ? StoredSize : QSize(0, 0));
    JpegThumbnailer thumbnailer;
    QCOMPARE(thumbnailer.open(path), picture);
    QCOMPARE(thumbnailer.pictureSize(), size);
    if (!picture)
        return;
    QVERIFY(!thumbnailer.thumbnail(StoredThumbnailSize / 2).isNull());
    QCOMPARE(thumbnailer.usedEmbedded(), thumbnail);

    // Shown: the slide (and so the preview, the show and the video) and the strip thumbnail
    // are upright when the Orientation was read, the stored way round when not.
    const QImage expected =
        orientation == 6 ? UprightPicture() : OrientedPictures::Stored(UprightPicture(), 6);
    UprightDecoder upright;
    const DecodedPicture slide = upright.load(path, true);
    QVERIFY2(slide.ok(), qPrintable(slide.error));
    QCOMPARE(slide.image.size(), expected.size());
    QVERIFY(MeanDifference(slide.image, expected) < 12);

    QImage square(60, 60, QImage::Format_RGB32);
    square.fill(QColor(0xC0, 0xC0, 0xC0));
    KeptMessage messages;
    MakeThumbnail(path, square, 60, false, dir_.path(), messages, true);
    QCOMPARE(messages.text, QString());
    const QRect box = DrawnBox(square);
    QCOMPARE(box.height() > box.width(), orientation == 6);
    const QImage drawn = square.copy(box);
    QVERIFY(MeanDifference(drawn, expected.scaled(box.size(), Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation)) < 25);
}

QTEST_MAIN(TestJpegReadersAgree)
#include "tst_jpegreadersagree.moc"
