/*
 * Checks that HEIC and AVIF files decode through the picture decoder, the upright decoder and
 * HeifPicture, and that strip cells and slides take their pixels from the right place. Each test
 * has libheif encode, through the HeifFile helper, a picture whose left half is red and right half
 * blue, so any turn or mirror shows up in a few sampled pixels. The checks cover the container's
 * orientation applied exactly once, the embedded thumbnail serving the cell while the slide uses
 * the full picture, reduced decodes that never enlarge, and refusal of damaged or oversized files.
 * When the encoder for a format is absent, the bytes come back empty and most tests skip.
 */
#include "pictures/CellThumbnail.h"
#include "pictures/HeifPicture.h"
#include "pictures/PictureDecoder.h"
#include "pictures/ThumbnailCache.h"
#include "pictures/UprightDecoder.h"
#include "player/SlideRendering.h"
#include "support/HeifFiles.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The two colours differ by over 200 in red and blue, so lossy coding never brings one within
// Near's tolerance of the other.
const QRgb Red = qRgb(230, 20, 20);
const QRgb Blue = qRgb(20, 20, 230);

// Left half red, right half blue: shows every turn and mirror.
QImage Halves(const QSize& size) {
    // The picture starts all blue and the left half is painted red; for a width of 64, columns 0
    // to 31 are red.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, Red);
    return image;
}

// Each channel may differ by at most 39, which absorbs the colour shifts of lossy HEVC and AV1
// coding.
bool Near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 &&
           qAbs(qBlue(a) - qBlue(b)) < 40;
}

// Always encodes the 64 x 48 halves picture; the callers treat empty bytes as a format this
// libheif cannot encode.
QByteArray Encoded(heif_compression_format format,
                   heif_orientation orientation = heif_orientation_normal, int thumbnailSide = 0,
                   const QByteArray& exif = QByteArray()) {
    HeifFile file;
    file.format = format;
    file.orientation = orientation;
    file.thumbnailSide = thumbnailSide;
    file.exif = exif;
    return file.encode(Halves(QSize(64, 48)));
}

} // namespace

class TestHeifPicture : public QObject {
    Q_OBJECT

private slots:
    void decodes_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("heic") << int(heif_compression_HEVC) << "a.heic";
        QTest::newRow("avif") << int(heif_compression_AV1) << "b.AVIF";
        // Content, not the file name, must decide the decoder: HEIC bytes under a .jpg name still
        // decode, and the upper-case .AVIF name must work too.
        QTest::newRow("heic named jpg") << int(heif_compression_HEVC) << "c.jpg";
    }
    void decodes() {
        QFETCH(int, format);
        QFETCH(QString, name);
        const QByteArray bytes = Encoded(heif_compression_format(format));
        if (bytes.isEmpty())
            QSKIP("libheif has no encoder for this format here");
        const QString path = dir_.filePath(name);
        QVERIFY(WriteBytes(path, bytes));
        const DecodedPicture picture = PictureDecoder().load(path);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.pixelSize, QSize(64, 48));
        QCOMPARE(picture.image.size(), QSize(64, 48));
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
        // (8, 24) lies in the red left half and (56, 24) in the blue right half of the 64 x 48
        // picture.
        QVERIFY(Near(picture.image.pixel(8, 24), Red));
        QVERIFY(Near(picture.image.pixel(56, 24), Blue));
        QVERIFY(picture.physicalSize.width() > picture.physicalSize.height());
    }

    // Phones write the turn in the container and an EXIF Orientation too: libheif applies
    // the first, and the second must not turn the picture again. With upright off the
    // stored pixels show, without the container's turn.
    void containerTurnAppliedOnce_data() {
        QTest::addColumn<bool>("upright");
        QTest::newRow("upright") << true;
        QTest::newRow("upright off") << false;
    }
    void containerTurnAppliedOnce() {
        QFETCH(bool, upright);
        // EXIF Orientation 6 asks for the same quarter turn clockwise that the container already
        // applies, so honouring both would turn the picture twice.
        const QByteArray bytes = Encoded(heif_compression_HEVC, heif_orientation_rotate_90_cw, 0,
                                         TiffWithOrientation(6));
        QVERIFY(!bytes.isEmpty());
        const QString path = dir_.filePath(QStringLiteral("turned.heic"));
        QVERIFY(WriteBytes(path, bytes));
        UprightDecoder decoder;
        const DecodedPicture picture = decoder.load(path, upright);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        // The decoder reports no turn of its own with upright on or off, so the EXIF value is
        // never applied on top of libheif's.
        QCOMPARE(decoder.orientation(), 1);
        if (upright) {
            // Turned a quarter, the 64 x 48 picture becomes 48 x 64.
            QCOMPARE(picture.pixelSize, QSize(48, 64));
            QCOMPARE(picture.image.size(), QSize(48, 64));
            // A quarter turn clockwise takes the red left half to the top.
            QVERIFY(Near(picture.image.pixel(24, 8), Red));
            QVERIFY(Near(picture.image.pixel(24, 56), Blue));
        } else {
            QCOMPARE(picture.pixelSize, QSize(64, 48));
            QCOMPARE(picture.image.size(), QSize(64, 48));
            QVERIFY(Near(picture.image.pixel(8, 24), Red));
            QVERIFY(Near(picture.image.pixel(56, 24), Blue));
        }
    }

    void embeddedThumbnail() {
        // The stored thumbnail is 32 on its longer side, 32 x 24 before the container's turn.
        const QByteArray bytes = Encoded(heif_compression_HEVC, heif_orientation_rotate_90_cw, 32);
        QVERIFY(!bytes.isEmpty());
        const HeifPicture picture(bytes);
        QCOMPARE(picture.error(), QString());
        // The size reported is the upright one, after the container's turn.
        QCOMPARE(picture.size(), QSize(48, 64));
        const QImage thumbnail = picture.thumbnail(QSize(16, 16));
        // A 16 x 16 request yields the stored thumbnail turned to 24 x 32, not reduced to the
        // bound.
        QCOMPARE(thumbnail.size(), QSize(24, 32));
        QVERIFY(Near(thumbnail.pixel(12, 4), Red));
        QVERIFY(Near(thumbnail.pixel(12, 28), Blue));
        // A file without an embedded thumbnail gives a null image rather than a decode of the
        // picture.
        QVERIFY(HeifPicture(Encoded(heif_compression_HEVC)).thumbnail(QSize(16, 16)).isNull());
    }

    // The strip's cell is made from the embedded thumbnail (green here), not the picture; the
    // show's slide from the picture at its full size, never from the thumbnail.
    void cellFromTheThumbnailSlideFromThePicture_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("heic") << int(heif_compression_HEVC) << "phone.heic";
        QTest::newRow("avif") << int(heif_compression_AV1) << "phone.avif";
    }
    void cellFromTheThumbnailSlideFromThePicture() {
        QFETCH(int, format);
        QFETCH(QString, name);
        // Green appears nowhere in the main picture, so a green cell proves the thumbnail was
        // used.
        QImage green(512, 384, QImage::Format_RGB32);
        green.fill(qRgb(20, 200, 20));
        HeifFile file;
        file.format = heif_compression_format(format);
        file.thumbnailSide = 160;
        file.thumbnailPicture = green;
        const QByteArray bytes = file.encode(Halves(QSize(512, 384)));
        if (bytes.isEmpty())
            QSKIP("libheif has no encoder for this format here");
        const QString path = dir_.filePath(name);
        QVERIFY(WriteBytes(path, bytes));
        QTemporaryDir cacheRoot;
        const CellThumbnail cell = MakeCellThumbnail(
            path, 100, QStringLiteral(ORRISDECK_PROGRAM_DIR), ThumbnailCache(cacheRoot.path()));
        QCOMPARE(cell.error, QString());
        QVERIFY(Near(cell.image.pixel(50, 50), qRgb(20, 200, 20)));
        // The 4:3 thumbnail fits the 100 cell as 80 x 60, spanning rows 20 to 79, so row 15 is
        // still the grey background.
        QCOMPARE(cell.image.pixel(50, 15), GreyCellSquare(100).pixel(0, 0)); // 80 x 60, centred

        // The 256 x 192 surface is half the picture, so x 50 falls in its red half and x 200 in
        // its blue half, while the full picture stays at 512 x 384.
        const RenderedSlide slide = RenderSlide({path, QSize(256, 192), true, true, true});
        QVERIFY2(slide.ok(), qPrintable(slide.error));
        QCOMPARE(slide.fullPicture.size(), QSize(512, 384));
        QVERIFY(Near(slide.fullPicture.pixel(100, 200), Red));
        QVERIFY(Near(slide.fullPicture.pixel(400, 200), Blue));
        QVERIFY(Near(slide.surface.pixel(50, 96), Red));
        QVERIFY(Near(slide.surface.pixel(200, 96), Blue));
    }

    // Without an embedded thumbnail the cell comes from one decode, reduced at once: turned
    // as the container says, and the same with an alpha channel, kept for the cell's checker.
    void cellWithoutThumbnailFromOneReducedDecode_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("heic") << int(heif_compression_HEVC) << false;
        QTest::newRow("avif") << int(heif_compression_AV1) << false;
        QTest::newRow("heic with transparency") << int(heif_compression_HEVC) << true;
    }
    void cellWithoutThumbnailFromOneReducedDecode() {
        QFETCH(int, format);
        QFETCH(bool, alpha);
        HeifFile file;
        file.format = heif_compression_format(format);
        file.orientation = heif_orientation_rotate_90_cw;
        file.alpha = alpha;
        // The quarter turn makes the 512 x 384 picture 384 x 512 upright.
        const QByteArray bytes = file.encode(Halves(QSize(512, 384)));
        if (bytes.isEmpty())
            QSKIP("libheif has no encoder for this format here");
        const HeifPicture picture(bytes);
        QImage reduced;
        // An empty string means success; the 60 x 80 bound has the upright shape exactly, so no
        // side is cut short.
        QCOMPARE(picture.decodeReduced(reduced, QSize(60, 80)), QString());
        QCOMPARE(reduced.size(), QSize(60, 80));
        QCOMPARE(reduced.format(),
                 alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        QVERIFY(Near(reduced.pixel(30, 10), Red)); // the red left half turned to the top
        QVERIFY(Near(reduced.pixel(30, 70), Blue));
        // Never larger than the picture.
        QCOMPARE(picture.decodeReduced(reduced, QSize(1000, 1000)), QString());
        // A bound beyond the picture returns its own upright 384 x 512 size.
        QCOMPARE(reduced.size(), QSize(384, 512));

        const QString path = dir_.filePath(QStringLiteral("nothumb.heic"));
        QVERIFY(WriteBytes(path, bytes));
        QTemporaryDir cacheRoot;
        const CellThumbnail cell = MakeCellThumbnail(
            path, 100, QStringLiteral(ORRISDECK_PROGRAM_DIR), ThumbnailCache(cacheRoot.path()));
        QCOMPARE(cell.error, QString());
        // The upright picture fits the cell as 60 x 80, spanning columns 20 to 79 and rows 10 to
        // 89, so (50, 25) is red, (50, 75) blue and (15, 50) grey.
        QVERIFY(Near(cell.image.pixel(50, 25), Red)); // 60 x 80, centred
        QVERIFY(Near(cell.image.pixel(50, 75), Blue));
        QCOMPARE(cell.image.pixel(15, 50), GreyCellSquare(100).pixel(0, 0));
    }

    void damagedFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray heic = Encoded(heif_compression_HEVC);
        QByteArray bomb = heic;
        // Every image spatial extent box (after its type, version and flags) says 30000 x 30000.
        for (qsizetype ispe = bomb.indexOf("ispe"); ispe >= 0;
             ispe = bomb.indexOf("ispe", ispe + 1))
            bomb.replace(ispe + 8, 8, QByteArray("\0\0\x75\x30\0\0\x75\x30", 8));
        QTest::newRow("empty") << QByteArray() << "is empty";
        // The first 32 bytes hold only the ftyp box, so the brand is known but no image is.
        QTest::newRow("only its ftyp box") << heic.left(32) << "The picture cannot be read";
        // Only the shared start of the message is expected, since a cut can stop the read at
        // different steps.
        QTest::newRow("cut in half") << heic.left(heic.size() / 2) << "The picture cannot be";
        QTest::newRow("ftyp then garbage")
            << heic.left(32) + QByteArray(4000, '\x5A') << "The picture cannot be read";
        QTest::newRow("header claims 30000 x 30000")
            << bomb << "The picture is too large to load (30000 x 30000 pixels)";
    }
    void damagedFilesAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = dir_.filePath(QStringLiteral("bad.heic"));
        QVERIFY(WriteBytes(path, bytes));
        const DecodedPicture picture = PictureDecoder().load(path);
        QVERIFY(!picture.ok());
        // Matching a fragment lets the message carry more detail, such as the file name, around
        // the expected words.
        QVERIFY2(picture.error.contains(error), qPrintable(picture.error));
    }

private:
    // One folder serves every test function; each test writes its own file names, and a later
    // write of the same name replaces the earlier file.
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestHeifPicture)
#include "tst_heifpicture.moc"
