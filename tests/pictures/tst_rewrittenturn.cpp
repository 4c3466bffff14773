#include "pictures/PictureChunks.h"
#include "pictures/RewrittenTurn.h"
#include "pictures/RotatePicture.h"
#include "support/Fakes.h"
#include "support/HeifFiles.h"
#include "support/PictureTypeFiles.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace PictureTypeFiles;

namespace {

// Every pixel different, in the given format; with alpha, no pixel fully transparent (a
// WebP writer may change the colour under those).
QImage Pattern(QImage::Format format, int width = 23, int height = 11) {
    QImage image(width, height, QImage::Format_RGBA64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y,
                                QColor::fromRgba64(quint16(x * 2777 + 13), quint16(y * 5801 + 7),
                                                   quint16((x * y * 977) & 0xffff),
                                                   quint16(0xffff - x * 1100)));
    if (format == QImage::Format_Indexed8)
        return image.convertToFormat(QImage::Format_RGB32)
            .convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return image.convertToFormat(format);
}

// The picture seen after a quarter turn, pixel by pixel.
QImage Turned(const QImage& image, bool counterClockwise) {
    QImage turned(image.size().transposed(), QImage::Format_RGBA64);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint to = counterClockwise ? QPoint(y, image.width() - 1 - x)
                                               : QPoint(image.height() - 1 - y, x);
            turned.setPixelColor(to, image.pixelColor(x, y));
        }
    return turned;
}

QImage Deep(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGBA64);
}

} // namespace

class TestRewrittenTurn : public QObject {
    Q_OBJECT

private slots:
    // Decoded again, the turned file holds exactly the turned pixels, in the same type.
    void turnsPixelForPixel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("pixels"); // QImage::Format
        QTest::addColumn<bool>("counterClockwise");
        QTest::newRow("png") << "a.png" << QByteArray("png") << -1 << int(QImage::Format_RGB32)
                             << false;
        QTest::newRow("png, the other way")
            << "a.PNG" << QByteArray("png") << -1 << int(QImage::Format_RGB32) << true;
        QTest::newRow("png with alpha")
            << "a.png" << QByteArray("png") << -1 << int(QImage::Format_ARGB32) << false;
        QTest::newRow("png, 16 bits a channel")
            << "a.png" << QByteArray("png") << -1 << int(QImage::Format_RGBA64) << false;
        QTest::newRow("png with a palette")
            << "a.png" << QByteArray("png") << -1 << int(QImage::Format_Indexed8) << false;
        QTest::newRow("png in grey")
            << "a.png" << QByteArray("png") << -1 << int(QImage::Format_Grayscale8) << false;
        QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp") << -1 << int(QImage::Format_RGB32)
                             << false;
        QTest::newRow("tiff") << "a.tif" << QByteArray("tiff") << -1 << int(QImage::Format_RGB32)
                              << false;
        QTest::newRow("tiff with alpha")
            << "a.tiff" << QByteArray("tiff") << -1 << int(QImage::Format_ARGB32) << true;
        QTest::newRow("lossless webp")
            << "a.webp" << QByteArray("webp") << 100 << int(QImage::Format_RGB32) << false;
        QTest::newRow("lossless webp with alpha")
            << "a.webp" << QByteArray("webp") << 100 << int(QImage::Format_ARGB32) << true;
    }

    void turnsPixelForPixel() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(int, quality);
        QFETCH(int, pixels);
        QFETCH(bool, counterClockwise);
        const QImage picture = Pattern(QImage::Format(pixels));
        const QByteArray original = Encode(picture, format.constData(), quality);
        QVERIFY(!original.isEmpty());
        const QImage stored = QImage::fromData(original, format.constData());

        const RewrittenPicture turned = TurnByRewriting(original, name, counterClockwise);
        QVERIFY2(turned.ok(), qPrintable(turned.error));
        QBuffer buffer(const_cast<QByteArray*>(&turned.data));
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), format);
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(picture.height(), picture.width()));
        QCOMPARE(Deep(back), Turned(Deep(stored), counterClockwise));
        QCOMPARE(back.format(), stored.format());
        if (format == "webp")
            QVERIFY(PictureChunks::IsLosslessWebp(turned.data));
    }

    // A PNG keeps its EXIF block byte for byte, its colour profile and its texts; the
    // resolution turns with the picture.
    void pngKeepsItsMetadata() {
        QImage picture = Pattern(QImage::Format_RGB32);
        picture.setColorSpace(QColorSpace::DisplayP3);
        picture.setText("Title", "Harbour at dawn");
        picture.setDotsPerMeterX(2000);
        picture.setDotsPerMeterY(3000);
        const QByteArray exif = TiffWithOrientation(6);
        const QByteArray original = WithPngChunk(Encode(picture, "png"), "eXIf", exif);

        const RewrittenPicture turned = TurnByRewriting(original, "a.png", false);
        QVERIFY2(turned.ok(), qPrintable(turned.error));
        QCOMPARE(PictureChunks::ExifBlock(turned.data), exif);
        const QImage back = QImage::fromData(turned.data, "png");
        QCOMPARE(back.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        QCOMPARE(back.text("Title"), QString("Harbour at dawn"));
        QCOMPARE(back.dotsPerMeterX(), 3000);
        QCOMPARE(back.dotsPerMeterY(), 2000);
        QList<PictureChunks::Chunk> chunks;
        QVERIFY(PictureChunks::WalkPng(turned.data, &chunks));
        int profiles = 0;
        for (const auto& chunk : chunks)
            profiles += chunk.type == "iCCP" ? 1 : 0;
        QCOMPARE(profiles, 1);
    }

    // WebP and TIFF keep their EXIF and XMP, the Orientation unchanged.
    void webpAndTiffKeepTheirMetadata_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("quality");
        QTest::newRow("webp") << "a.webp" << QByteArray("webp") << 100;
        QTest::newRow("tiff") << "a.tiff" << QByteArray("tiff") << -1;
    }

    void webpAndTiffKeepTheirMetadata() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(int, quality);
        const QImage picture = Pattern(QImage::Format_RGB32);
        const QByteArray original =
            WithExif(Encode(picture, format.constData(), quality),
                     {{"Exif.Image.Make", "Quillcam"},
                      {"Exif.Image.Orientation", "6"},
                      {"Exif.Photo.DateTimeOriginal", "2024:05:06 07:08:09"}},
                     "Harbour at dawn");

        const RewrittenPicture turned = TurnByRewriting(original, name, false);
        QVERIFY2(turned.ok(), qPrintable(turned.error));
        QCOMPARE(MetadataValue(turned.data, "Exif.Image.Make"), QString("Quillcam"));
        QCOMPARE(MetadataValue(turned.data, "Exif.Image.Orientation"), QString("6"));
        QCOMPARE(MetadataValue(turned.data, "Exif.Photo.DateTimeOriginal"),
                 QString("2024:05:06 07:08:09"));
        QCOMPARE(MetadataValue(turned.data, "Xmp.dc.title"),
                 QString("lang=\"x-default\" Harbour at dawn"));
        QCOMPARE(Deep(QImage::fromData(turned.data, format.constData())),
                 Turned(Deep(picture), false));
    }

    // Files that cannot be turned without loss, or not safely, are refused with a reason.
    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QImage picture = Pattern(QImage::Format_RGB32, 64, 48);
        const QByteArray png = Encode(picture, "png");
        const QByteArray bmp = Encode(picture, "bmp");
        const QByteArray webp = Encode(picture, "webp", 100);
        const QString damaged = "The picture file is damaged or incomplete";
        const QString misnamed = "The file does not hold a picture of the type its name says";
        QTest::newRow("cut-off png")
            << "a.png" << png.left(png.size() - 20) << "Damaged PNG: chunk longer than the file";
        QTest::newRow("cut-off bmp") << "a.bmp" << bmp.left(bmp.size() / 2) << damaged;
        QTest::newRow("cut-off webp") << "a.webp" << webp.left(webp.size() - 4)
                                      << "Damaged WebP: RIFF size larger than the file";
        // BMP headers that do not match the file: the reader would fill the missing rows.
        QByteArray cutWithItsSize = bmp.left(bmp.size() / 2);
        qToLittleEndian<quint32>(quint32(cutWithItsSize.size()), cutWithItsSize.data() + 2);
        QTest::newRow("cut-off bmp giving its cut size") << "a.bmp" << cutWithItsSize << damaged;
        QByteArray taller = bmp;
        qToLittleEndian<qint32>(48 * 2, taller.data() + 22);
        QTest::newRow("bmp claiming more rows") << "a.bmp" << taller << damaged;
        QByteArray pixelsPast = bmp;
        qToLittleEndian<quint32>(quint32(bmp.size() + 100), pixelsPast.data() + 10);
        QTest::newRow("bmp pixels past the end") << "a.bmp" << pixelsPast << damaged;
        QTest::newRow("bmp with bytes after its size")
            << "a.bmp" << bmp + QByteArray(64, '\0') << damaged;
        QTest::newRow("empty") << "a.png" << QByteArray() << misnamed;
        QTest::newRow("png named bmp") << "a.bmp" << png << misnamed;
        QTest::newRow("jpeg named png") << "a.png" << Encode(picture, "jpg") << misnamed;
        QTest::newRow("lossy webp")
            << "a.webp" << Encode(picture, "webp", 80)
            << "WebP pictures stored with loss cannot be turned without losing quality";
        // The lossless picture behind the chunks of an animation.
        QByteArray animated("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\x02\0\0\0\0\0\0\0\0\0"
                            "ANIM\x06\0\0\0\0\0\0\0\0\0",
                            44);
        animated += webp.mid(12);
        qToLittleEndian<quint32>(quint32(animated.size() - 8), animated.data() + 4);
        QTest::newRow("animated webp")
            << "a.webp" << animated << "Animated pictures cannot be turned";
        QTest::newRow("animated png") << "a.png" << WithPngChunk(png, "acTL", QByteArray(8, '\0'))
                                      << "Animated pictures cannot be turned";
        // A header claiming 60000 x 60000 pixels in front of a tiny picture.
        QByteArray bomb = png;
        qToBigEndian<quint32>(60000, bomb.data() + 16);
        qToBigEndian<quint32>(60000, bomb.data() + 20);
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(bomb.constData() + 12), 17));
        qToBigEndian<quint32>(crc, bomb.data() + 29);
        QTest::newRow("pixel bomb")
            << "a.png" << bomb << "The picture is too large to turn (60000 x 60000 pixels)";
    }

    void refusals() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const RewrittenPicture turned = TurnByRewriting(bytes, name, false);
        QCOMPARE(turned.error, reason);
        QVERIFY(turned.data.isEmpty());
    }

    // The command turns the file in place, as seen upright: a mirrored Orientation turns the
    // stored pixels the other way. A refusal is reported and leaves the file as it was.
    void rotatePictureReplacesTheFile_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<bool>("counterClockwise");
        QTest::newRow("no orientation") << 1 << true << false;
        QTest::newRow("mirrored, upright") << 2 << true << true;
        QTest::newRow("mirrored, as stored") << 2 << false << false;
        QTest::newRow("turned, not mirrored") << 6 << true << false;
    }

    void rotatePictureReplacesTheFile() {
        QFETCH(int, orientation);
        QFETCH(bool, upright);
        QFETCH(bool, counterClockwise);
        QTemporaryDir dir;
        const QString path = dir.filePath("screen.png");
        const QImage picture = Pattern(QImage::Format_RGB32);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WithPngChunk(Encode(picture, "png"), "eXIf",
                                TiffWithOrientation(quint16(orientation))));
        file.close();
        FakeDialogs dialogs;
        RotatePicture(path, dialogs, upright);
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(Deep(QImage(path, "png")), Turned(Deep(picture), counterClockwise));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"screen.png"});
    }

    void refusedTurnLeavesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("photo.webp");
        const QByteArray lossy = Encode(Pattern(QImage::Format_RGB32), "webp", 80);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lossy);
        file.close();
        FakeDialogs dialogs;
        RotatePicture(path, dialogs, true);
        QCOMPARE(dialogs.messages(),
                 QStringList{"ERROR in subroutine:- RotatePicture\r\n (WebP pictures stored with "
                             "loss cannot be turned without losing quality)"});
        QCOMPARE(dialogs.shown.first().title, QStringLiteral("Turn picture"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), lossy);
    }
};

QTEST_MAIN(TestRewrittenTurn)
#include "tst_rewrittenturn.moc"
