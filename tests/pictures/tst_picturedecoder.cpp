/*
 * Checks the picture decoder and the other readers of pictures against files built on the spot.
 * Those other readers are strip thumbnails, slide scaling, turning, orientation and the properties
 * listing. Helpers in the anonymous namespace make solid or two-coloured pictures, a GIF written
 * by hand and a JPEG made through TurboJPEG. The test class saves them into one temporary
 * directory, often patches header bytes to make damaged or lying files, and then loads them
 * through each reader. Many tests take PeakMemory's reading before loading and its peak after, so
 * a reader that allocates what a header claims fails even when it refuses the file afterwards.
 */
#include "jpeg/JpegScale.h"
#include "jpeg/JpegThumbnailer.h"
#include "jpeg/JpegTransform.h"
#include "jpeg/TiffReader.h"
#include "pictures/CellThumbnail.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureOrientation.h"
#include "pictures/PictureProperties.h"
#include "pictures/PictureScaler.h"
#include "pictures/RotatePicture.h"
#include "pictures/ThumbnailCache.h"
#include "support/Fakes.h"
#include "support/PeakMemory.h"
#include "support/PictureTypeFiles.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The colour of every solid picture; its three channels differ widely, so swapped red and blue or
// a lost channel fails NearColour.
const QColor Orange(230, 120, 20);

// Format_RGB32 keeps the picture opaque, so any alpha checked after decoding can only come from
// the decoder.
QImage Solid(const QSize& size, const QColor& colour = Orange) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Dots per inch as Qt's dots per metre.
int Dpm(double dpi) {
    // A metre holds 1 / 0.0254 inches, so 96 dpi gives qRound(3779.53) = 3780 dots per metre; this
    // rounding is why physical sizes are later compared within 1%.
    return qRound(dpi / 0.0254);
}

// Compares each channel within the tolerance and ignores alpha; 12 leaves room for the loss of
// quality-30 JPEGs.
bool NearColour(QRgb pixel, const QColor& colour, int tolerance = 12) {
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Qt has no GIF writer: a one-colour GIF whose data is "clear code, colour 0" per pixel, so
// every code stays 3 bits wide.
QByteArray SolidGif(const QSize& size, const QColor& colour) {
    // GIF89a signature, then the logical screen's width and height.
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit fields low byte first.
    auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char(value >> 8));
    };
    word(size.width());
    word(size.height());
    // Packed byte 0x80 means a global colour table is present, with size field 0, that is 2
    // entries; then background index 0 and aspect ratio 0.
    gif.append(char(0x80)).append(char(0)).append(char(0)); // 2-colour table
    gif.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    // The table's second entry, black, which the pixel data never uses.
    gif.append(3, char(0));
    // Image descriptor: separator, left and top at 0, the same width and height, and a packed byte
    // of 0, so no local table and no interlacing.
    gif.append(char(0x2C));
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    gif.append(char(0));
    // With minimum code size 2, the clear code is 4, the end code is 5, and codes start 3 bits
    // wide.
    gif.append(char(2)); // minimum code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs codes least significant bit first, as GIF's LZW expects, and flushes each full byte,
    // so count is below 8 after every call.
    auto code = [&](int value) {
        bits |= quint32(value) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // A clear code before each pixel's index 0 means the decoder never adds a table entry, so
    // codes stay 3 bits wide; 120 x 80 = 9600 pixels give 19200 codes plus the end code, 57603
    // bits, that is 7201 bytes.
    for (int i = 0; i < size.width() * size.height(); ++i) {
        code(4);
        code(0);
    }
    // End-of-information code, then any partial last byte is flushed with its high bits zero.
    code(5);
    if (count > 0)
        data.append(char(bits & 0xFF));
    // Image data goes in sub-blocks of at most 255 bytes, each led by its length; the 7201 bytes
    // above become 28 blocks of 255 and one of 61.
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    // A zero-length block ends the image data, and 0x3B is the trailer.
    gif.append(char(0)).append(char(0x3B));
    return gif;
}

// A JPEG written by TurboJPEG (flags: TJFLAG_PROGRESSIVE, ...): the left half orange, the
// right half blue, a pattern a wrong scale or a mix-up of rows would break.
QByteArray HalvesJpeg(const QSize& size, int subsampling, int flags) {
    // Left half orange, right half blue; for an odd width the blue part takes the extra column, so
    // 321 gives 160 orange and 161 blue.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Orange);
    // The temporary QPainter is destroyed at the end of this statement, so painting is finished
    // before tjCompress2 reads the bits.
    QPainter(&image).fillRect(
        QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long length = 0;
    // Quality 85 with the caller's chroma subsampling and flags; TJPF_BGRX matches the byte order
    // of Format_RGB32 on little-endian machines, and the pitch is the image's bytesPerLine.
    const int status =
        tjCompress2(handle, image.constBits(), size.width(), int(image.bytesPerLine()),
                    size.height(), TJPF_BGRX, &out, &length, subsampling, 85, flags);
    // On any TurboJPEG failure the result is empty, which callers check with isEmpty before
    // writing a file.
    const QByteArray jpeg = status == 0
                                ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(length))
                                : QByteArray();
    // The output buffer belongs to TurboJPEG, so it is released with tjFree once its bytes are
    // copied into the QByteArray.
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

} // namespace

// Qt Test runs each private slot as a test function; every slot ending in _data fills the rows for
// the slot of the same name without that suffix.
class TestPictureDecoder : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Every file the tests write lives under the temporary directory, which goes away with the
    // test object.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Saves a solid picture; dpi 0 leaves the resolution as Qt writes it by default.
    QString save(const QString& name, const QSize& size, const char* format, double dpiX = 0,
                 double dpiY = 0) {
        // A positive dpiX sets both resolutions; with dpiX 0, whatever the format writes by
        // default stays.
        QImage image = Solid(size);
        if (dpiX > 0) {
            image.setDotsPerMeterX(Dpm(dpiX));
            image.setDotsPerMeterY(Dpm(dpiY));
        }
        const QString file = path(name);
        // Quality 30 only matters for lossy formats; the save's result is not checked here, so a
        // failed save shows up when the file is loaded.
        image.save(file, format, 30);
        return file;
    }

private slots:
    // Every other test writes into dir, so a directory that could not be made stops the run here.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Each row gives a file name, a Qt writer format, a resolution and the expected physical size
    // in hundredths of a millimetre.
    void decodesEachTypeWithItsSizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<double>("dpiX");
        QTest::addColumn<double>("dpiY");
        QTest::addColumn<QSizeF>("physical");

        // 96 dots per inch: 1 pixel = 2540 / 96 hundredths of a millimetre.
        const double at96 = 2540.0 / 96;
        // 120 pixels at 96 dpi is 120 × 2540 / 96 = 3175, and 80 pixels is 2116.67.
        QTest::newRow("jpg 96 dpi")
            << "a.jpg" << QByteArray("JPG") << 96.0 << 96.0 << QSizeF(120 * at96, 80 * at96);
        // Unequal resolutions, 120 × 2540 / 300 = 1016 wide and 80 × 2540 / 150 = 1354.67 high, so
        // a swapped pair of resolutions fails.
        QTest::newRow("jpg 300x150 dpi") << "b.jpg" << QByteArray("JPG") << 300.0 << 150.0
                                         << QSizeF(120 * 2540.0 / 300, 80 * 2540.0 / 150);
        QTest::newRow("bmp 200 dpi") << "c.bmp" << QByteArray("BMP") << 200.0 << 200.0
                                     << QSizeF(120 * 2540.0 / 200, 80 * 2540.0 / 200);
        QTest::newRow("png 72x144 dpi") << "d.png" << QByteArray("PNG") << 72.0 << 144.0
                                        << QSizeF(120 * 2540.0 / 72, 80 * 2540.0 / 144);
        // GIF carries no resolution, so this row expects the 96 dpi default.
        QTest::newRow("gif without resolution")
            << "e.gif" << QByteArray("GIF") << 0.0 << 0.0 << QSizeF(120 * at96, 80 * at96);
    }
    void decodesEachTypeWithItsSizes() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(double, dpiX);
        QFETCH(double, dpiY);
        QFETCH(QSizeF, physical);
        // GIF files come from SolidGif, since Qt cannot write them; only their path is taken here
        // and the bytes are written just below.
        const QString file = name.endsWith(QLatin1String(".gif"))
                                 ? path(name)
                                 : save(name, QSize(120, 80), format.constData(), dpiX, dpiY);
        if (name.endsWith(QLatin1String(".gif")))
            QVERIFY(WriteBytes(file, SolidGif(QSize(120, 80), Orange)));

        PictureDecoder decoder;
        const DecodedPicture picture = decoder.load(file);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        // No target is given to load, so both the full pixel size and the decoded image are 120 x
        // 80.
        QCOMPARE(picture.pixelSize, QSize(120, 80));
        QCOMPARE(picture.image.size(), QSize(120, 80));
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
        // Within the rounding of the stored resolution.
        QVERIFY2(qAbs(picture.physicalSize.width() - physical.width()) < physical.width() * 0.01,
                 qPrintable(QString::number(picture.physicalSize.width())));
        QVERIFY2(qAbs(picture.physicalSize.height() - physical.height()) < physical.height() * 0.01,
                 qPrintable(QString::number(picture.physicalSize.height())));
        // The centre (60, 40) is far from the edges, where lossy artefacts are largest.
        const QRgb centre = picture.image.pixel(60, 40);
        QVERIFY2(NearColour(centre, Orange), qPrintable(QString::number(centre, 16)));
        // Alpha must be 255 even for formats that could carry transparency.
        QCOMPARE(qAlpha(centre), 255);
    }

    // The rows expect ReducedJpegSize to pick, among 1/2, 1/4 and 1/8, the deepest reduction that
    // keeps both sides at least the target's, and the full size when there is no target or not
    // even 1/2 fits.
    void reducedJpegSize_data() {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("no target") << QSize(6000, 4000) << QSize() << QSize(6000, 4000);
        QTest::newRow("enlarging") << QSize(400, 300) << QSize(1024, 768) << QSize(400, 300);
        QTest::newRow("one side larger")
            << QSize(2000, 500) << QSize(1024, 768) << QSize(2000, 500);
        // 1/2 gives 3000 x 2000; 1/4 gives 1500 x 1000, narrower than 1920, so the half is chosen.
        QTest::newRow("24MP to 1920x1280")
            << QSize(6000, 4000) << QSize(1920, 1280) << QSize(3000, 2000);
        // 1/4 gives 1500 x 1000, both sides at least 1024 x 683; 1/8 would give only 750 x 500.
        QTest::newRow("24MP to 1024x683")
            << QSize(6000, 4000) << QSize(1024, 683) << QSize(1500, 1000);
        // A result equal to the target counts as large enough.
        QTest::newRow("exactly a half")
            << QSize(2048, 1536) << QSize(1024, 768) << QSize(1024, 768);
        // 1/8 is the deepest reduction, so 1000 x 1000 remains although the target is 100 x 100.
        QTest::newRow("below an eighth")
            << QSize(8000, 8000) << QSize(100, 100) << QSize(1000, 1000);
    }
    void reducedJpegSize() {
        QFETCH(QSize, pixels);
        QFETCH(QSize, target);
        QFETCH(QSize, expected);
        QCOMPARE(ReducedJpegSize(pixels, target), expected);
    }

    void decodesJpegReducedKeepingRealSize() {
        const QString file = save("big.jpg", QSize(2048, 1536), "JPG");
        PictureDecoder decoder;
        // With a 520 x 380 target, 1/4 gives 512 x 384 and 512 < 520, so the decoder must stop at
        // 1/2.
        const DecodedPicture picture = decoder.load(file, QSize(520, 380));
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        // pixelSize keeps the file's full size even though only the reduced image is decoded.
        QCOMPARE(picture.pixelSize, QSize(2048, 1536));
        QCOMPARE(picture.image.size(), QSize(1024, 768)); // 1/4 would be too narrow
        QVERIFY(NearColour(picture.image.pixel(400, 300), Orange));
    }

    // Decoding a second picture of the same size into the same QImage must keep its pixel buffer;
    // open comes before decode, and decode signals success with an empty string.
    void reusesTheImageMemory() {
        const QString a = save("r1.jpg", QSize(640, 480), "JPG");
        const QString b = save("r2.jpg", QSize(640, 480), "JPG");
        PictureDecoder decoder;
        QImage image;
        QVERIFY(decoder.open(a).ok());
        QVERIFY(decoder.decode(image).isEmpty());
        // The buffer's address is taken after the first decode, once the buffer exists.
        const uchar* memory = image.constBits();
        QVERIFY(decoder.open(b).ok());
        QVERIFY(decoder.decode(image).isEmpty());
        QCOMPARE(image.constBits(), memory);
    }

    void refusesUnreadableFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // A valid JPEG in memory; one row keeps only its first 100 bytes, cutting it off inside
        // its header.
        const QByteArray jpeg = [] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            Solid(QSize(64, 48)).save(&buffer, "JPG", 30);
            return bytes;
        }();
        // This row writes no file at all; every other row writes its content first.
        QTest::newRow("missing") << "none.jpg" << QByteArray() << "Cannot open the file";
        QTest::newRow("empty") << "empty.jpg" << QByteArray("") << "is empty";
        // 5000 copies of a single byte, with no picture header.
        QTest::newRow("garbage") << "garbage.jpg" << QByteArray(5000, '\x5a')
                                 << "The picture cannot be read";
        QTest::newRow("jpeg cut in its header")
            << "cut.jpg" << jpeg.left(100) << "The picture's size cannot be read";
        // Only four bytes, so the file ends before any size is given.
        QTest::newRow("jpeg signature only") << "sig.jpg" << QByteArray("\xFF\xD8\xFF\xE0", 4)
                                             << "The picture's size cannot be read";
    }
    void refusesUnreadableFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        if (name != QLatin1String("none.jpg"))
            QVERIFY(WriteBytes(path(name), content));
        PictureDecoder decoder;
        const DecodedPicture picture = decoder.load(path(name));
        QVERIFY(!picture.ok());
        // A refused file gives a null image as well as a message; the message is matched as a
        // substring.
        QVERIFY(picture.image.isNull());
        QVERIFY2(picture.error.contains(error), qPrintable(picture.error));
    }

    // JPEG rows expect the refusal to name the claimed size; the BMP row expects only the general
    // message.
    void refusesHugeHeaderBeforeDecoding_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("error");
        QTest::newRow("jpeg 30000") << QByteArray("JPG") << 30000
                                    << "The picture is too large to load (30000 x 30000 pixels)";
        QTest::newRow("jpeg 60000") << QByteArray("JPG") << 60000
                                    << "The picture is too large to load (60000 x 60000 pixels)";
        // Qt's bitmap reader already refuses the size in its header.
        QTest::newRow("bmp") << QByteArray("BMP") << 30000 << "The picture cannot be read";
    }
    // A small file that claims a huge picture is refused by every JPEG path (slide,
    // thumbnail, turn) before memory is taken for it.
    void refusesHugeHeaderBeforeDecoding() {
        QFETCH(QByteArray, format);
        QFETCH(int, side);
        QFETCH(QString, error);
        // The picture is really 16 x 16, so the file stays small while its patched header claims
        // the huge size.
        const QString file = save("huge." + QString::fromLatin1(format).toLower(), QSize(16, 16),
                                  format.constData());
        QByteArray bytes = ReadBytes(file);
        if (format == "JPG") {
            // The first FF C0 marker starts the baseline frame header; after the marker come its
            // 2-byte length and 1-byte precision, so the big-endian height sits at +5 and the
            // width at +7.
            const int sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
            QVERIFY(sof > 0);
            qToBigEndian<quint16>(quint16(side), bytes.data() + sof + 5); // height
            qToBigEndian<quint16>(quint16(side), bytes.data() + sof + 7); // width
        } else {
            // For BMP, width and height are 32-bit little-endian fields at offsets 18 and 22,
            // inside the info header.
            qToLittleEndian<qint32>(side, bytes.data() + 18);
            qToLittleEndian<qint32>(side, bytes.data() + 22);
        }
        QVERIFY(WriteBytes(file, bytes));
        // The current use becomes the baseline, and requiring it to be positive makes sure memory
        // is really being measured.
        const qint64 before = PeakMemory::Reset();
        QVERIFY(before > 0);
        PictureDecoder decoder;
        const DecodedPicture picture = decoder.load(file);
        QVERIFY(!picture.ok());
        QVERIFY(picture.image.isNull());
        QVERIFY2(picture.error.startsWith(error), qPrintable(picture.error));
        // The JPEG-only thumbnail and turn paths get the same patched bytes from memory and must
        // refuse them too.
        if (format == "JPG") {
            const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
            QVERIFY(DecodeJpegThumbnail(data, bytes.size(), QSize(160, 160)).isNull());
            QVERIFY(!JpegTransform::RotateClockwise(bytes).ok);
        }
        // A 30000 x 30000 picture at 4 bytes a pixel would take about 3.6 GB, so staying under 100
        // MB shows that no reader allocated the claimed size.
        const qint64 growth = PeakMemory::Peak() - before;
        QVERIFY2(growth < 100 * 1024 * 1024, qPrintable(QString::number(growth)));
    }

    // Bad files of the types Qt's readers decode: cut short, overwritten, or claiming a huge
    // picture in a small file. None takes memory beyond the picture's bound or crashes; each
    // is refused with a message, and the strip shows a grey cell. (Qt's readers give nothing
    // of a cut-off PNG, WebP or TIFF, where a cut-off JPEG shows as far as it goes.)
    void badFilesOfEveryType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // the start of the refusal
        const QImage picture = Solid(QSize(320, 240));
        // Each type is encoded from the same 320 x 240 picture; WebP is made at quality 100 and at
        // 50, and only the quality-50 one is cut.
        const QByteArray png = PictureTypeFiles::Encode(picture, "png");
        const QByteArray webp = PictureTypeFiles::Encode(picture, "webp", 100);
        const QByteArray lossy = PictureTypeFiles::Encode(picture, "webp", 50);
        const QByteArray tiff = PictureTypeFiles::Encode(picture, "tiff");
        const QByteArray bmp = PictureTypeFiles::Encode(picture, "bmp");
        const QByteArray gif = SolidGif(QSize(320, 240), Orange);
        const QString unreadable = "The picture cannot be read";
        const QString tooLarge = "The picture is too large to load";
        // The shared start of the refusals for cut files, whose endings may differ between
        // readers.
        const QString cut = "The picture cannot be";
        // Every type gets one row with only its first 8 bytes and one where 4000 noise bytes
        // follow them; both must be refused as unreadable.
        for (const auto& [type, bytes] :
             {std::pair{"png", png}, std::pair{"webp", webp}, std::pair{"tiff", tiff},
              std::pair{"bmp", bmp}, std::pair{"gif", gif}}) {
            const QString name = QStringLiteral("bad.") + type;
            QTest::addRow("%s signature only", type) << name << bytes.left(8) << unreadable;
            QTest::addRow("%s signature, then noise", type)
                << name << bytes.left(8) + QByteArray(4000, '\x5a') << unreadable;
        }
        QTest::newRow("png cut in its pixels") << "cut.png" << png.left(png.size() - 40) << cut;
        QTest::newRow("lossy webp cut") << "cut.webp" << lossy.left(lossy.size() / 2) << cut;
        QTest::newRow("tiff cut in its pixels") << "cut.tif" << tiff.left(tiff.size() / 2) << cut;

        // Headers that claim more pixels than the limit, each kept consistent otherwise.
        QByteArray pngBomb = png;
        // IHDR's width and height sit at 16 and 20, after 8 signature bytes and the chunk's 4-byte
        // length and 4-byte type.
        qToBigEndian<quint32>(60000, pngBomb.data() + 16);
        qToBigEndian<quint32>(60000, pngBomb.data() + 20);
        // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
        // stored at 12 + 4 + 13 = 29; recomputing it keeps the chunk valid, so only the size is
        // wrong.
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef*>(pngBomb.constData() + 12), 17)),
            pngBomb.data() + 29);
        QTest::newRow("png claims 60000 x 60000") << "bomb.png" << pngBomb << tooLarge;
        QByteArray webpBomb = webp; // VP8L: 14 bits each of width - 1 and height - 1
        // The chunk's data starts 8 bytes after its tag, 4 for the tag and 4 for its size, and its
        // first byte is the signature, so the size bits start at +9.
        const qsizetype vp8l = webpBomb.indexOf("VP8L") + 9;
        // Setting all 28 size bits gives 16383 + 1 = 16384 on each side, while the top four bits,
        // the alpha hint and the version, are kept as they were.
        qToLittleEndian<quint32>(
            0x0FFFFFFF | (qFromLittleEndian<quint32>(webpBomb.constData() + vp8l) & 0xF0000000),
            webpBomb.data() + vp8l);
        QTest::newRow("webp claims 16384 x 16384") << "bomb.webp" << webpBomb << tooLarge;
        QByteArray tiffBomb = tiff;
        // TiffReader finds the ImageWidth and ImageLength entries in the first directory; each
        // 12-byte entry holds its value at +8, 2 bytes wide for type 3 (SHORT) and 4 otherwise.
        const TiffReader reader(reinterpret_cast<const uchar*>(tiff.constData()), tiff.size());
        for (const quint16 tag : {256, 257}) {
            const qsizetype entry = reader.find(reader.ifd0(), tag);
            if (reader.type(entry) == 3)
                qToLittleEndian<quint16>(60000, tiffBomb.data() + entry + 8);
            else
                qToLittleEndian<quint32>(60000, tiffBomb.data() + entry + 8);
        }
        QTest::newRow("tiff claims 60000 x 60000") << "bomb.tif" << tiffBomb << tooLarge;
        QByteArray gifBomb = gif; // the screen and the picture both 65535 x 65535
        // Offsets 6 and 8 are the logical screen's width and height; 24 and 26 are the image
        // descriptor's, after the 13-byte header, the 6-byte colour table, the separator and left
        // and top.
        for (const qsizetype at : {6, 8, 24, 26})
            qToLittleEndian<quint16>(65535, gifBomb.data() + at);
        // Only the common start is required, since a GIF this size may be refused either as too
        // large or as unreadable.
        QTest::newRow("gif claims 65535 x 65535") << "bomb.gif" << gifBomb << "The picture";
    }
    void badFilesOfEveryType() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QVERIFY(WriteBytes(path(name), bytes));
        const qint64 before = PeakMemory::Reset();
        PictureDecoder decoder;
        const DecodedPicture picture = decoder.load(path(name));
        // A row with an empty expected error must decode to the full 320 x 240.
        if (error.isEmpty()) {
            QVERIFY2(picture.ok(), qPrintable(picture.error));
            QCOMPARE(picture.image.size(), QSize(320, 240));
        } else {
            QVERIFY(!picture.ok());
            QVERIFY2(picture.error.startsWith(error), qPrintable(picture.error));
            // A fresh cache root means no earlier thumbnail can be found, so the refused file must
            // give the grey placeholder cell at 100 pixels.
            QTemporaryDir cacheRoot;
            const CellThumbnail cell =
                MakeCellThumbnail(path(name), 100, QStringLiteral(ORRISDECK_PROGRAM_DIR),
                                  ThumbnailCache(cacheRoot.path()));
            QCOMPARE(cell.image, GreyCellSquare(100));
        }
        // The real pictures are only 320 x 240, so growth past 100 MB could only come from a
        // header's claim.
        const qint64 growth = PeakMemory::Peak() - before;
        QVERIFY2(growth < 100 * 1024 * 1024, qPrintable(QString::number(growth)));
    }

    // Large photos within the pixel limit decode, however much working memory libjpeg needs
    // (a progressive file keeps all its coefficients: about 290 MB here).
    void decodesLargeProgressivePicture() {
        // 8000 x 6000 at 4:4:4 with the progressive flag, loaded with a 1920 x 1080 target.
        const QByteArray jpeg = HalvesJpeg(QSize(8000, 6000), TJSAMP_444, TJFLAG_PROGRESSIVE);
        QVERIFY(!jpeg.isEmpty());
        QVERIFY(WriteBytes(path("progressive.jpg"), jpeg));
        PictureDecoder decoder;
        // 1/4 gives 2000 x 1500, which covers 1920 x 1080, while 1/8 would give 1000 x 750.
        const DecodedPicture picture = decoder.load(path("progressive.jpg"), QSize(1920, 1080));
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.pixelSize, QSize(8000, 6000));
        QCOMPARE(picture.image.size(), QSize(2000, 1500));
        // Points near both ends of the middle row check that the halves stay in place after
        // reduction: x = 10 is orange and x = 1990 is blue.
        QVERIFY(NearColour(picture.image.pixel(10, 750), Orange));
        QVERIFY(NearColour(picture.image.pixel(1990, 750), Qt::blue));
    }

    // Both rows put stray bytes before an early marker: one before a quantisation table and one
    // before the frame header.
    void strayBytesBeforeAMarker_data() {
        QTest::addColumn<int>("marker");
        QTest::newRow("before DQT") << 0xDB;
        QTest::newRow("before SOF") << 0xC0;
    }
    // Decoders warn about bytes between segments and read on: the picture shows and has a
    // thumbnail, but it is never turned in place.
    void strayBytesBeforeAMarker() {
        QFETCH(int, marker);
        QByteArray jpeg = HalvesJpeg(QSize(320, 240), TJSAMP_420, 0);
        // At the first occurrence of that marker, the three bytes go just before it, between two
        // segments.
        const qsizetype at = jpeg.indexOf(QByteArray("\xFF", 1) + char(marker));
        QVERIFY(at > 0);
        jpeg.insert(at, "\x12\x34\x00", 3);
        QVERIFY(WriteBytes(path("stray.jpg"), jpeg));

        PictureDecoder decoder;
        const DecodedPicture picture = decoder.load(path("stray.jpg"));
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.image.size(), QSize(320, 240));
        QVERIFY(NearColour(picture.image.pixel(10, 120), Orange));
        QVERIFY(NearColour(picture.image.pixel(310, 120), Qt::blue));

        // The thumbnailer reads the same damaged file and must still report the full size and show
        // both halves at 80 x 60.
        JpegThumbnailer thumbnailer;
        QVERIFY(thumbnailer.open(path("stray.jpg")));
        QCOMPARE(thumbnailer.pictureSize(), QSize(320, 240));
        const QImage thumbnail = thumbnailer.thumbnail(QSize(80, 60));
        QCOMPARE(thumbnail.size(), QSize(80, 60));
        QVERIFY(NearColour(thumbnail.pixel(5, 30), Orange));
        QVERIFY(NearColour(thumbnail.pixel(75, 30), Qt::blue));

        // The turn works on the same bytes and refuses, with the library's warning in its error.
        const JpegRotation turned = JpegTransform::RotateClockwise(jpeg);
        QVERIFY(!turned.ok);
        QVERIFY2(turned.error.contains("extraneous"), qPrintable(turned.error));
    }

    // Damaged pictures that still decode are shown as far as they go; content that is not
    // JPEG in a ".jpg" file is decoded for what it is.
    void decodesDamagedAndMislabelledPictures() {
        // A solid 800 x 600 picture; half of its JPEG bytes still hold the top rows, which decode
        // first, so (5, 5) stays orange.
        QImage source = Solid(QSize(800, 600));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "JPG", 30);
        QVERIFY(WriteBytes(path("half.jpg"), jpeg.left(jpeg.size() / 2)));
        // PNG content saved under a ".jpg" name, which must be decoded as what it is.
        source.save(path("png.jpg"), "PNG");

        PictureDecoder decoder;
        for (const char* name : {"half.jpg", "png.jpg"}) {
            const DecodedPicture picture = decoder.load(path(QLatin1String(name)));
            QVERIFY2(picture.ok(), qPrintable(picture.error));
            QCOMPARE(picture.image.size(), QSize(800, 600));
            QVERIFY(NearColour(picture.image.pixel(5, 5), Orange));
        }
    }

    // A one-channel JPEG comes out as grey RGB, opaque.
    void decodesGreyscaleJpeg() {
        // A one-channel source whose grey level 90 must come back within 3 on each channel of an
        // opaque RGB32 image.
        QImage grey(64, 48, QImage::Format_Grayscale8);
        grey.fill(QColor(90, 90, 90));
        QVERIFY(grey.save(path("grey.jpg"), "JPG", 50));
        PictureDecoder decoder;
        const DecodedPicture picture = decoder.load(path("grey.jpg"));
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.image.format(), QImage::Format_RGB32);
        QVERIFY(NearColour(picture.image.pixel(30, 20), QColor(90, 90, 90), 3));
        QCOMPARE(qAlpha(picture.image.pixel(30, 20)), 255);
    }

    // Sizes in a file that claim more than the file holds are refused before any reader sees
    // them, with the reason, by the strip's cell, the slide and the turn; none of them takes
    // the memory the file claims. (The PNG library allocates and zeroes a text chunk's whole
    // claimed length before it finds the file ends.)
    void lyingSizesAreRefusedBeforeAnyReader_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Just under 2^31, so the value fits a signed 32-bit length.
        constexpr quint32 TwoGigabytes = 0x7FFFFF00;
        const QImage picture = Solid(QSize(16, 16));
        const QByteArray png = PictureTypeFiles::Encode(picture, "png");
        // A tEXt chunk header, a 4-byte big-endian length and then the type; its data is a
        // keyword, a null separator and 48 bytes, far less than the claimed length.
        QByteArray text(8, '\0');
        qToBigEndian<quint32>(TwoGigabytes, text.data());
        std::memcpy(text.data() + 4, "tEXt", 4);
        text += QByteArray("Comment\0", 8) + QByteArray(48, 'x');
        // 8 + 25 keeps the signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4 CRC),
        // so the lying chunk comes right after it.
        const QByteArray pngLie = png.left(8 + 25) + text; // signature, IHDR, the lying chunk
        QVERIFY(pngLie.size() < 200);
        QTest::newRow("png text chunk claims 2 GB")
            << "lie.png" << pngLie << "Damaged PNG: chunk longer than the file";

        const QByteArray webp = PictureTypeFiles::Encode(picture, "webp", 100);
        QByteArray riffLie = webp;
        // Offset 4 is the RIFF size, right after the "RIFF" tag.
        qToLittleEndian<quint32>(TwoGigabytes, riffLie.data() + 4);
        QTest::newRow("webp riff claims 2 GB")
            << "riff.webp" << riffLie << "Damaged WebP: RIFF size larger than the file";
        QByteArray chunkLie = webp;
        qToLittleEndian<quint32>(TwoGigabytes, chunkLie.data() + 16); // the first chunk's size
        QTest::newRow("webp chunk claims 2 GB")
            << "chunk.webp" << chunkLie << "Damaged WebP: chunk longer than the file";

        const QByteArray tiff = PictureTypeFiles::Encode(picture, "tiff");
        QByteArray ifdLie = tiff;
        // Offset 4 of a TIFF header holds the first directory's offset.
        qToLittleEndian<quint32>(TwoGigabytes, ifdLie.data() + 4);
        const QString pastTheEnd = "Damaged TIFF: offset past the end of the file";
        QTest::newRow("tiff directory past the end") << "ifd.tif" << ifdLie << pastTheEnd;
        QByteArray stripLie = tiff;
        const TiffReader reader(reinterpret_cast<const uchar*>(tiff.constData()), tiff.size());
        const qsizetype counts = reader.find(reader.ifd0(), 279); // StripByteCounts
        QVERIFY(counts > 0);
        // The entry is rewritten as one LONG whose value is the claimed byte count: the type at
        // +2, the count at +4 and the value at +8.
        qToLittleEndian<quint16>(4, stripLie.data() + counts + 2); // LONG
        qToLittleEndian<quint32>(1, stripLie.data() + counts + 4);
        qToLittleEndian<quint32>(TwoGigabytes, stripLie.data() + counts + 8);
        QTest::newRow("tiff strip claims 2 GB") << "strip.tif" << stripLie << pastTheEnd;
    }
    void lyingSizesAreRefusedBeforeAnyReader() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString file = path(name);
        QVERIFY(WriteBytes(file, bytes));
        const qint64 before = PeakMemory::Reset();
        QVERIFY(before > 0);

        // The decoder, the cell thumbnail, the slide scaler, the turn and the properties listing
        // each get the same file.
        PictureDecoder decoder;
        const DecodedPicture decoded = decoder.load(file);
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.error.contains(reason), qPrintable(decoded.error));

        QTemporaryDir cacheRoot;
        const CellThumbnail cell = MakeCellThumbnail(
            file, 100, QStringLiteral(ORRISDECK_PROGRAM_DIR), ThumbnailCache(cacheRoot.path()));
        QCOMPARE(cell.image, GreyCellSquare(100));

        FakeDialogs slideDialogs;
        PictureScaler scaler(QSize(640, 480), slideDialogs);
        // The slide refuses and shows exactly one message that carries the reason.
        QVERIFY(!scaler.LoadandScalePic(file, false));
        QCOMPARE(slideDialogs.messages().size(), 1);
        QVERIFY2(slideDialogs.messages().first().contains(reason),
                 qPrintable(slideDialogs.messages().first()));

        FakeDialogs turnDialogs;
        // RotatePicture reports the reason under its own title and leaves the file's bytes
        // unchanged.
        RotatePicture(file, turnDialogs);
        QCOMPARE(turnDialogs.messages().size(), 1);
        QVERIFY2(turnDialogs.messages().first().contains(reason),
                 qPrintable(turnDialogs.messages().first()));
        QCOMPARE(turnDialogs.shown.first().title, QStringLiteral("Turn picture"));
        QCOMPARE(ReadBytes(file), bytes);

        // The EXIF tab lists no size it cannot trust.
        FakeDialogs propertyDialogs;
        // The properties are still listed, but the first row shows 0 x 0 pixels instead of the
        // claimed size.
        const PropertyListing listing = ShowPictureProperties(file, propertyDialogs, QLocale::c());
        QVERIFY(listing.listed);
        QCOMPARE(listing.rows.value(0).value, QStringLiteral("0 x 0 pixels"));

        // The limit of 64 MB is far below the claimed 2 GB, so any allocation of a claimed length
        // breaks it.
        const qint64 growth = PeakMemory::Peak() - before;
        QVERIFY2(growth < 64 * 1024 * 1024, qPrintable(QString::number(growth)));
    }

    // A named pipe or a device under a picture's name is refused as "is not a file" by every
    // reader of pictures, and none of them waits for a writer or reads for ever. The readers
    // run on a thread of their own, so that a reader that does block fails the test instead
    // of hanging it.
    void notAFileIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device"); // "" for a named pipe
        QTest::newRow("named pipe as png") << "pipe.png"
                                           << "";
        QTest::newRow("named pipe as jpg") << "pipe.jpg"
                                           << "";
        QTest::newRow("named pipe as webp") << "pipe.webp"
                                            << "";
        QTest::newRow("/dev/zero as png") << "zero.png"
                                          << "/dev/zero";
        QTest::newRow("/dev/zero as jpg") << "zero.jpg"
                                          << "/dev/zero";
    }
    void notAFileIsRefused() {
        QFETCH(QString, name);
        QFETCH(QString, device);
        const QString file = path(name);
        // Removes anything under that name, so the pipe or the link can be made.
        QFile::remove(file);
        // An empty device means a named pipe that only the owner can read and write; otherwise a
        // symbolic link to the device.
        if (device.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(device, file));

        // The defaults are the opposite of the expected results (scaled and listed true,
        // orientation 0), so fields a reader never reaches leave the checks failing.
        struct Outcome {
            std::atomic<bool> done{false};
            QString decoded;
            QImage cell;
            bool scaled = true;
            QStringList slideMessages;
            QStringList turnMessages;
            QString turnTitle;
            int orientation = 0;
            bool listed = true;
        };
        // The shared_ptr captured by value keeps Outcome alive for the detached thread even after
        // the test has returned on a timeout.
        const auto outcome = std::make_shared<Outcome>();
        // The readers run one after another on this thread, so any one of them that blocks keeps
        // done false.
        std::thread([outcome, file] {
            PictureDecoder decoder;
            outcome->decoded = decoder.load(file).error;
            QTemporaryDir cacheRoot;
            outcome->cell = MakeCellThumbnail(file, 100, QStringLiteral(ORRISDECK_PROGRAM_DIR),
                                              ThumbnailCache(cacheRoot.path()))
                                .image;
            FakeDialogs slideDialogs;
            outcome->scaled =
                PictureScaler(QSize(640, 480), slideDialogs).LoadandScalePic(file, false);
            outcome->slideMessages = slideDialogs.messages();
            FakeDialogs turnDialogs;
            RotatePicture(file, turnDialogs);
            outcome->turnMessages = turnDialogs.messages();
            outcome->turnTitle = turnDialogs.shown.value(0).title;
            outcome->orientation = PictureOrientation::FromFile(file);
            FakeDialogs propertyDialogs;
            outcome->listed = ShowPictureProperties(file, propertyDialogs, QLocale::c()).listed;
            // Set last; the atomic store makes the fields written before it visible once the main
            // thread sees done as true.
            outcome->done = true;
        }).detach();
        // Polls done for up to 20 seconds and processes events between tries.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000);

        // Each message must end with, or for the turn contain, the path followed by "is not a
        // file".
        const QString notAFile = file + " is not a file";
        QVERIFY2(outcome->decoded.endsWith(notAFile), qPrintable(outcome->decoded));
        QCOMPARE(outcome->cell, GreyCellSquare(100));
        QVERIFY(!outcome->scaled);
        QCOMPARE(outcome->slideMessages.size(), 1);
        QVERIFY2(outcome->slideMessages.first().endsWith(notAFile),
                 qPrintable(outcome->slideMessages.first()));
        QCOMPARE(outcome->turnMessages.size(), 1);
        QVERIFY2(outcome->turnMessages.first().contains(notAFile),
                 qPrintable(outcome->turnMessages.first()));
        QCOMPARE(outcome->turnTitle, QStringLiteral("Turn picture"));
        // For a file it cannot read, orientation is expected to fall back to 1.
        QCOMPARE(outcome->orientation, 1);
        QVERIFY(!outcome->listed);
    }

    // decode returns an error text when nothing is open, and again after an open that failed, so a
    // failed open leaves nothing to decode.
    void decodeWithoutOpenFails() {
        PictureDecoder decoder;
        QImage image;
        QVERIFY(!decoder.decode(image).isEmpty());
        QVERIFY(!decoder.open(path("nothing-here.jpg")).ok());
        QVERIFY(!decoder.decode(image).isEmpty());
    }
};

// QTEST_MAIN makes the application and runs every private slot, and the moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestPictureDecoder)
#include "tst_picturedecoder.moc"
