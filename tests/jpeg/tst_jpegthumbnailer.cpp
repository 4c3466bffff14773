/*
 * Exercises JpegThumbnailer on files written to a temporary folder. open reads the header and
 * pictureSize, thumbnail returns a picture of exactly the asked size, and usedEmbedded tells
 * whether a thumbnail stored in the EXIF block served it. Pictures are plain colours or red and
 * blue halves, so a few pixels show both position and source. StoreThumbnail uses exiv2 to embed a
 * blue thumbnail in a red picture, and WithClaimedSize rewrites the frame size. The tests cover
 * scaling, when the stored thumbnail is chosen, huge claimed sizes, damaged files and EXIF bytes,
 * and large segments before the frame header.
 */
#include "jpeg/JpegThumbnailer.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <exiv2/exiv2.hpp>

namespace {

// Red pictures and blue stored thumbnails are far apart in every channel, so a single centre pixel
// tells which source made a thumbnail.
const QRgb Red = qRgb(220, 0, 0);
const QRgb Blue = qRgb(0, 0, 200);

QByteArray EncodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 through Qt's JPEG writer; a failed save leaves the array empty.
    image.save(&buffer, "JPG", 90);
    return bytes;
}

QImage Filled(const QSize& size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Red on the left half, blue on the right, so a mirrored or shifted result shows.
QImage Halves(const QSize& size) {
    // Columns from width / 2 on are blue: a width of 40 gives 20 red and 20 blue columns.
    QImage image = Filled(size, Red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, Blue);
    return image;
}

// Stores a blue JPEG thumbnail of stored size in the EXIF block of the file at path.
bool StoreThumbnail(const QString& path, const QSize& stored) {
    const QByteArray thumb = EncodeJpeg(Filled(stored, Blue));
    try {
        // Silences exiv2's log output; errors still arrive as exceptions.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Make"] = "Test";
        // The thumbnail is a whole JPEG, with its own SOI and frame header, inside the APP1 block;
        // WithClaimedSize and damagedExifNeverCrashes depend on that.
        Exiv2::ExifThumb(exif).setJpegThumbnail(
            reinterpret_cast<const Exiv2::byte*>(thumb.constData()), long(thumb.size()));
        image->setExifData(exif);
        image->writeMetadata();
        return true;
    } catch (const std::exception&) {
        // Any exiv2 failure becomes false, so the calling QVERIFY fails instead of an exception
        // ending the test.
        return false;
    }
}

// Puts a claimed size into the frame header of JPEG data (the last one: a thumbnail stored
// in the EXIF block has its own).
QByteArray WithClaimedSize(QByteArray jpeg, int width, int height) {
    // Only 0xFFC0, a baseline frame header, is matched. Inside compressed data every 0xFF is
    // followed by 0x00 or a restart marker, so a match is a real marker.
    const int sof = int(jpeg.lastIndexOf(QByteArray("\xFF\xC0", 2)));
    if (sof < 0)
        return QByteArray();
    // After the marker (2), length (2) and precision (1), the height and then the width follow as
    // big-endian 16-bit values.
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

bool Near(QRgb a, QRgb b) {
    // A margin of 40 per channel absorbs JPEG loss and scaling blur, while red and blue stay far
    // apart.
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 &&
           qAbs(qBlue(a) - qBlue(b)) < 40;
}

} // namespace

class TestJpegThumbnailer : public QObject {
    Q_OBJECT

private slots:
    void scaledDecode_data();
    void scaledDecode();
    void storedThumbnail_data();
    void storedThumbnail();
    void refusesHugeHeader();
    void damagedFiles_data();
    void damagedFiles();
    void damagedExifNeverCrashes();
    void frameHeaderBehindLargeHead();

private:
    QTemporaryDir dir_;
};

void TestJpegThumbnailer::scaledDecode_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("asked");
    QTest::newRow("camera size, reduced") << QSize(4000, 3000) << QSize(80, 60);
    // No n/8 DCT scale gives exactly 80 x 26 from 1000 x 333, so further scaling is needed to
    // reach the asked size.
    QTest::newRow("no exact DCT scale") << QSize(1000, 333) << QSize(80, 26);
    QTest::newRow("other shape than picture") << QSize(800, 600) << QSize(61, 77);
    // The asked size is larger than the picture, yet the thumbnail must still be exactly 80 x 60.
    QTest::newRow("larger than picture") << QSize(40, 30) << QSize(80, 60);
}

void TestJpegThumbnailer::scaledDecode() {
    QFETCH(QSize, picture);
    QFETCH(QSize, asked);
    const QString path = dir_.filePath(QStringLiteral("halves.jpg"));
    QVERIFY(WriteBytes(path, EncodeJpeg(Halves(picture))));

    JpegThumbnailer jpeg;
    QVERIFY(jpeg.open(path));
    QCOMPARE(jpeg.pictureSize(), picture);
    const QImage thumb = jpeg.thumbnail(asked);
    QCOMPARE(thumb.size(), asked);
    // Nothing stored a thumbnail in this file, so usedEmbedded must be false.
    QVERIFY(!jpeg.usedEmbedded());
    // Pixels one in from each edge on the middle row, clear of the blurred border between the
    // halves.
    const int middle = asked.height() / 2;
    QVERIFY(Near(thumb.pixel(1, middle), Red));
    QVERIFY(Near(thumb.pixel(asked.width() - 2, middle), Blue));
}

void TestJpegThumbnailer::storedThumbnail_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("usesStored");
    QTest::newRow("large enough, same shape")
        << QSize(800, 600) << QSize(160, 120) << QSize(80, 60) << true;
    QTest::newRow("exactly the size asked")
        << QSize(800, 600) << QSize(80, 60) << QSize(80, 60) << true;
    // 160 x 107 and 80 x 53 are 600 x 400 scaled down with the height rounded, from 106.7 and
    // 53.3.
    QTest::newRow("shape rounded to whole pixels")
        << QSize(600, 400) << QSize(160, 107) << QSize(80, 53) << true;
    QTest::newRow("too small") << QSize(800, 600) << QSize(160, 120) << QSize(200, 150) << false;
    // A 4:3 stored thumbnail for a 3:2 picture has a different shape and must not be used.
    QTest::newRow("letterboxed, other shape")
        << QSize(600, 400) << QSize(160, 120) << QSize(80, 53) << false;
    // The stored thumbnail is landscape for a portrait picture, so it is passed over.
    QTest::newRow("picture turned, stored one not")
        << QSize(600, 800) << QSize(160, 120) << QSize(60, 80) << false;
}

void TestJpegThumbnailer::storedThumbnail() {
    QFETCH(QSize, picture);
    QFETCH(QSize, stored);
    QFETCH(QSize, asked);
    QFETCH(bool, usesStored);
    const QString path = dir_.filePath(QStringLiteral("camera.jpg"));
    QVERIFY(WriteBytes(path, EncodeJpeg(Filled(picture, Red))));
    QVERIFY(StoreThumbnail(path, stored));

    JpegThumbnailer jpeg;
    QVERIFY(jpeg.open(path));
    QCOMPARE(jpeg.pictureSize(), picture);
    const QImage thumb = jpeg.thumbnail(asked);
    QCOMPARE(thumb.size(), asked);
    QCOMPARE(jpeg.usedEmbedded(), usesStored);
    const QRgb centre = thumb.pixel(asked.width() / 2, asked.height() / 2);
    // A blue centre means the stored thumbnail was used and red means the picture was decoded; the
    // colour is printed on failure.
    QVERIFY2(Near(centre, usesStored ? Blue : Red), qPrintable(QString::number(centre, 16)));
}

void TestJpegThumbnailer::refusesHugeHeader() {
    // A small file claiming 30000 x 30000 would take gigabytes to decode; a thumbnail
    // stored in it must not let it through either.
    const QString path = dir_.filePath(QStringLiteral("bomb.jpg"));
    QVERIFY(WriteBytes(path, EncodeJpeg(Filled(QSize(64, 48), Red))));
    QVERIFY(StoreThumbnail(path, QSize(160, 120)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 30000 x 30000 is 900 million pixels, claimed by a file that stays small.
    const QByteArray bomb = WithClaimedSize(file.readAll(), 30000, 30000);
    file.close();
    QVERIFY(!bomb.isEmpty());
    QVERIFY(WriteBytes(path, bomb));

    JpegThumbnailer jpeg;
    // The size is refused at open, before the valid stored thumbnail could be taken; thumbnail
    // after a failed open is null.
    QVERIFY(!jpeg.open(path));
    QVERIFY(jpeg.thumbnail(QSize(80, 60)).isNull());
    // The same bytes passed straight to DecodeJpegThumbnail are refused as well.
    QVERIFY(DecodeJpegThumbnail(reinterpret_cast<const uchar*>(bomb.constData()), bomb.size(),
                                QSize(80, 60))
                .isNull());
}

void TestJpegThumbnailer::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    const QByteArray good = EncodeJpeg(Halves(QSize(320, 240)));
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("start marker only") << good.left(2) << false;
    QTest::newRow("cut inside the header") << good.left(100) << false;
    QTest::newRow("garbage after the start marker")
        << QByteArray("\xFF\xD8", 2) + QByteArray(500, '\x5A') << false;
    // A frame header giving 0 x 0 leaves no size to scale from.
    QTest::newRow("frame header without size") << WithClaimedSize(good, 0, 0) << false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Halves(QSize(32, 24)).save(&buffer, "PNG");
    QTest::newRow("PNG data") << png << false;
    // Cut inside the compressed data: shown with grey where data is missing.
    QTest::newRow("cut inside the picture data") << good.left(good.size() * 2 / 3) << true;
}

void TestJpegThumbnailer::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    const QString path = dir_.filePath(QStringLiteral("damaged.jpg"));
    QVERIFY(WriteBytes(path, bytes));

    JpegThumbnailer jpeg;
    // Whether open succeeds is the expected outcome; thumbnail must then be null exactly when open
    // failed.
    QCOMPARE(jpeg.open(path), opens);
    const QImage thumb = jpeg.thumbnail(QSize(80, 60));
    QCOMPARE(thumb.isNull(), !opens);
    if (opens) {
        QCOMPARE(thumb.size(), QSize(80, 60));
        QVERIFY(Near(thumb.pixel(2, 2), Red)); // the top rows arrived
    }
}

void TestJpegThumbnailer::damagedExifNeverCrashes() {
    // Every byte of the EXIF block in front of the stored thumbnail, set to 0x00 and to
    // 0xFF in turn: offsets and counts then point anywhere. The result is always either
    // refused or a thumbnail of the size asked (the sanitizer build checks the reads).
    const QString path = dir_.filePath(QStringLiteral("exif.jpg"));
    QVERIFY(WriteBytes(path, EncodeJpeg(Filled(QSize(160, 120), Red))));
    QVERIFY(StoreThumbnail(path, QSize(80, 60)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    // The EXIF APP1 is the first 0xFFE1, and the next SOI after it starts the stored thumbnail, so
    // the loop damages the EXIF data in front of that thumbnail.
    const int app1 = int(original.indexOf(QByteArray("\xFF\xE1", 2)));
    const int stored = int(original.indexOf(QByteArray("\xFF\xD8", 2), app1));
    QVERIFY(app1 > 0 && stored > app1);

    const QString damaged = dir_.filePath(QStringLiteral("exif-damaged.jpg"));
    int storedUsed = 0;
    for (int at = app1; at < stored; ++at) {
        // 0x00 and 0xFF push a length, count or offset byte to its smallest or a large value; a
        // byte that already holds the value is written unchanged.
        for (const char value : {'\x00', '\xFF'}) {
            QByteArray bytes = original;
            bytes[at] = value;
            QVERIFY(WriteBytes(damaged, bytes));
            JpegThumbnailer jpeg;
            // A file that no longer opens is an accepted outcome; only files that open must give a
            // null or correctly sized thumbnail.
            if (!jpeg.open(damaged))
                continue;
            // 40 x 30 has the shape of the 80 x 60 stored thumbnail and is smaller, so EXIF left
            // intact lets that thumbnail serve.
            const QImage thumb = jpeg.thumbnail(QSize(40, 30));
            QVERIFY2(thumb.isNull() || thumb.size() == QSize(40, 30),
                     qPrintable(QString::number(at)));
            storedUsed += jpeg.usedEmbedded();
        }
    }
    QVERIFY(storedUsed > 0); // most changes leave the stored thumbnail readable
}

void TestJpegThumbnailer::frameHeaderBehindLargeHead() {
    // Three full-size APP2 blocks (colour profiles can be this large) in front of the frame
    // header: the walk must step over them by their lengths.
    const QByteArray plain = EncodeJpeg(Halves(QSize(320, 240)));
    QByteArray app2("\xFF\xE2\xFF\xFF", 4);
    // The length field counts its own two bytes, so 0xFFFF, the largest length, leaves 65533 bytes
    // of payload.
    app2.append(QByteArray(0xFFFF - 2, 'p'));
    // Three such segments put about 196 KB between SOI and the frame header.
    const QByteArray big = plain.left(2) + app2 + app2 + app2 + plain.mid(2);
    const QString path = dir_.filePath(QStringLiteral("big-head.jpg"));
    QVERIFY(WriteBytes(path, big));

    JpegThumbnailer jpeg;
    QVERIFY(jpeg.open(path));
    QCOMPARE(jpeg.pictureSize(), QSize(320, 240));
    const QImage thumb = jpeg.thumbnail(QSize(80, 60));
    QCOMPARE(thumb.size(), QSize(80, 60));
    // Columns 2 and 77 of 80 lie well inside the red and blue halves.
    QVERIFY(Near(thumb.pixel(2, 30), Red));
    QVERIFY(Near(thumb.pixel(77, 30), Blue));
}

QTEST_MAIN(TestJpegThumbnailer)
#include "support/TestFiles.h"
#include "tst_jpegthumbnailer.moc"
