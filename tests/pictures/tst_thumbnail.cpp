/*
 * Checks MakeThumbnail, which decodes a picture file and draws it into a caller-supplied square
 * surface that has been cleared to grey. The helpers write pictures in several formats into a
 * temporary folder, or copy a fixture there. They then locate what was drawn as the bounding box
 * of every non-grey pixel. A FakeDialogs object records any dialog MakeThumbnail shows. Every slot
 * except the last expects none, and the last expects exactly one error when the surface cannot be
 * painted. Placeholder pictures are looked up in a program folder, which each call passes in.
 */
#include "pictures/Thumbnail.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// This is the background colour. DrawnRect counts any other value as drawn, so the test pictures
// never use exactly this grey.
const QRgb Grey = qRgb(0xC0, 0xC0, 0xC0);
const QRgb Red = qRgb(220, 0, 0);
const QRgb Blue = qRgb(0, 0, 200);

// The cleared surface the caller hands over.
QImage GreySquare(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Grey);
    return image;
}

// Blue, with a red quarter in the top left corner to show which way the picture is turned.
QImage Marked(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Blue);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, Red);
    return image;
}

// Encodes the image in memory, at quality 95 for JPEG, and then writes the bytes to path. It
// returns false if either the encoding or the write fails.
bool WritePicture(const QString& path, const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format, 95) && WriteBytes(path, bytes);
}

// The smallest rectangle holding every pixel that is not the grey background.
QRect DrawnRect(const QImage& image) {
    // A default QRect is null, and uniting a null rectangle with another yields the other. So the
    // first non-grey pixel starts the box, and the result stays null when every pixel is grey,
    // which is what AllGrey tests.
    QRect rect;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Grey)
                rect |= QRect(x, y, 1, 1);
    return rect;
}

bool AllGrey(const QImage& image) {
    return DrawnRect(image).isNull();
}

// A margin of 50 per channel absorbs JPEG and scaling error while still telling Red from Blue,
// which differ by 220 and 200 in their main channels.
bool Near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 50 && qAbs(qGreen(a) - qGreen(b)) < 50 &&
           qAbs(qBlue(a) - qBlue(b)) < 50;
}

} // namespace

class TestThumbnail : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void rotation_data();
    void rotation();
    void placeholders_data();
    void placeholders();
    void missingPlaceholderLeavesGrey();
    void undecodableLeavesGrey_data();
    void undecodableLeavesGrey();
    void surfaceFailureIsReported();

private:
    // The surface side is the thumbnail size rounded up, so a size of 119.625 gets a 120-pixel
    // square.
    QImage draw(const QString& path, double thumbSize = 100, bool rotate = false,
                const QString& programFolder = QStringLiteral(ORRISDECK_PROGRAM_DIR)) {
        QImage target = GreySquare(int(std::ceil(thumbSize)));
        MakeThumbnail(path, target, thumbSize, rotate, programFolder, dialogs_);
        return target;
    }

    // The test object is shared by all slots, so files and recorded dialogs from earlier slots
    // remain. The count of one in surfaceFailureIsReported relies on every earlier slot showing no
    // dialog.
    QTemporaryDir dir_;
    FakeDialogs dialogs_;
};

void TestThumbnail::placement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("thumbSize");
    QTest::addColumn<QRect>("drawn");
    // At size 100 the longer side is drawn 80 pixels long and centred. 4000 x 3000 gives 80 x 60
    // at (10,20), and 3000 x 4000 gives 60 x 80 at (20,10).
    const QRect landscape(10, 20, 80, 60);
    const QRect portrait(20, 10, 60, 80);
    const QRect square(10, 10, 80, 80);
    const QRect thinStrip(10, 37, 80, 26); // th = whole part of 333 x 80 / 1000
    QTest::newRow("jpeg landscape")
        << "a.jpg" << QByteArray("JPG") << QSize(4000, 3000) << 100.0 << landscape;
    QTest::newRow("jpeg portrait")
        << "b.JPG" << QByteArray("JPG") << QSize(3000, 4000) << 100.0 << portrait;
    QTest::newRow("jpeg square") << "c.jpg" << QByteArray("JPG") << QSize(500, 500) << 100.0
                                 << square;
    QTest::newRow("jpeg thin strip")
        << "d.jpg" << QByteArray("JPG") << QSize(1000, 333) << 100.0 << thinStrip;
    QTest::newRow("bmp landscape")
        << "e.bmp" << QByteArray("BMP") << QSize(400, 300) << 100.0 << landscape;
    QTest::newRow("bmp portrait") << "f.bmp" << QByteArray("BMP") << QSize(300, 400) << 100.0
                                  << portrait;
    // A 90 x 90 bitmap is drawn at 80 x 80. The 40 x 30 JPEG in the last row likewise fills 80 x
    // 60, so small pictures are enlarged too.
    QTest::newRow("bmp square") << "g.bmp" << QByteArray("BMP") << QSize(90, 90) << 100.0 << square;
    QTest::newRow("bmp thin strip")
        << "h.bmp" << QByteArray("BMP") << QSize(1000, 333) << 100.0 << thinStrip;
    // A CMYK JPEG (400 x 300, blue), which TurboJPEG cannot turn into RGB.
    QTest::newRow("cmyk jpeg") << "m.jpg" << QByteArray("CMYK") << QSize(400, 300) << 100.0
                               << landscape;
    QTest::newRow("jpeg named jpeg")
        << "n.JPEG" << QByteArray("JPG") << QSize(3000, 4000) << 100.0 << portrait;
    QTest::newRow("png") << "o.png" << QByteArray("PNG") << QSize(400, 300) << 100.0 << landscape;
    QTest::newRow("webp") << "p.webp" << QByteArray("WEBP") << QSize(300, 400) << 100.0 << portrait;
    QTest::newRow("tiff") << "q.TIF" << QByteArray("TIFF") << QSize(90, 90) << 100.0 << square;
    // PNG bytes under a .jpg name still draw correctly, so decoding does not rely on the extension
    // alone.
    QTest::newRow("png data named jpg")
        << "i.jpg" << QByteArray("PNG") << QSize(400, 300) << 100.0 << landscape;
    // The strip layout's size on a 1024 pixel screen: the longer side rounds to 100,
    // th = whole part of 3000 x 99.625 / 4000 = 74, offsets 9.8125 and 22.8125.
    QTest::newRow("jpeg fractional size")
        << "j.jpg" << QByteArray("JPG") << QSize(4000, 3000) << 119.625 << QRect(10, 23, 100, 74);
    QTest::newRow("bmp fractional size")
        << "k.bmp" << QByteArray("BMP") << QSize(400, 300) << 119.625 << QRect(10, 23, 100, 74);
    QTest::newRow("jpeg larger than the square")
        << "l.jpg" << QByteArray("JPG") << QSize(40, 30) << 100.0 << landscape;
}

void TestThumbnail::placement() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, picture);
    QFETCH(double, thumbSize);
    QFETCH(QRect, drawn);
    QImage blue(picture, QImage::Format_RGB32);
    blue.fill(Blue);
    const QString path = dir_.filePath(name);
    // The CMYK row uses a prepared file. Every other row encodes a solid blue picture of the row's
    // size in the row's format.
    if (format == "CMYK")
        QVERIFY(QFile::copy(QStringLiteral(ORRISDECK_FIXTURES "/thumbnail-cmyk.jpg"), path));
    else
        QVERIFY(WritePicture(path, blue, format.constData()));

    const QImage target = draw(path, thumbSize);
    QCOMPARE(DrawnRect(target), drawn);
    // Covered completely and with the picture's own colour: nothing blended at the edges.
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            QVERIFY2(Near(target.pixel(x, y), Blue),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    // Decoding an ordinary picture must not show any dialog.
    QVERIFY(dialogs_.shown.isEmpty());
}

void TestThumbnail::rotation_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QRect>("drawn");
    QTest::addColumn<QPoint>("redCorner"); // which corner of the drawn rectangle is red
    QTest::newRow("jpeg as it is")
        << "a.jpg" << QByteArray("JPG") << false << QRect(10, 20, 80, 60) << QPoint(0, 0);
    // Turning the 400 x 300 picture clockwise makes it 60 x 80 at (20,10) and moves the red
    // top-left quarter to the top right.
    QTest::newRow("jpeg turned clockwise")
        << "b.jpg" << QByteArray("JPG") << true << QRect(20, 10, 60, 80) << QPoint(1, 0);
    // With rotate set, a bitmap keeps its landscape shape and its red top-left corner.
    QTest::newRow("bmp never turned")
        << "c.bmp" << QByteArray("BMP") << true << QRect(10, 20, 80, 60) << QPoint(0, 0);
}

void TestThumbnail::rotation() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, rotate);
    QFETCH(QRect, drawn);
    QFETCH(QPoint, redCorner);
    const QString path = dir_.filePath(name);
    QVERIFY(WritePicture(path, Marked(QSize(400, 300)), format.constData()));

    const QImage target = draw(path, 100, rotate);
    QCOMPARE(DrawnRect(target), drawn);
    // Sample 5 pixels in from each corner of the drawn rectangle.
    for (int cx = 0; cx < 2; ++cx) {
        for (int cy = 0; cy < 2; ++cy) {
            const QPoint at(cx ? drawn.right() - 5 : drawn.left() + 5,
                            cy ? drawn.bottom() - 5 : drawn.top() + 5);
            const QRgb expected = QPoint(cx, cy) == redCorner ? Red : Blue;
            QVERIFY2(Near(target.pixel(at), expected),
                     qPrintable(QStringLiteral("corner %1,%2").arg(cx).arg(cy)));
        }
    }
}

void TestThumbnail::placeholders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("shownAs"); // "self", or the placeholder drawn instead
    // Files whose names start with panorama, in any case, are drawn as themselves. A missing file
    // gets missing.gif from the program folder, even when it has a panorama name.
    QTest::newRow("twelve characters is not a panorama") << "panorama.jpg" << true << "self";
    // A panorama is drawn as itself (its cell marks it as a panorama).
    QTest::newRow("longer name starting panorama") << "Panorama of the bay.jpg" << true << "self";
    QTest::newRow("panorama bitmap") << "PANORAMA_lake.bmp" << true << "self";
    QTest::newRow("missing file") << "gone.jpg" << false << "missing.gif";
    QTest::newRow("missing panorama") << "panorama of nothing.jpg" << false << "missing.gif";
}

void TestThumbnail::placeholders() {
    QFETCH(QString, name);
    QFETCH(bool, create);
    QFETCH(QString, shownAs);
    const QString path = dir_.filePath(name);
    // dir_ is shared across rows and slots, so removing the file first keeps a leftover file from
    // standing in for a missing one.
    QFile::remove(path);
    if (create)
        QVERIFY(WritePicture(path, Marked(QSize(400, 300)),
                             name.endsWith(QStringLiteral("bmp")) ? "BMP" : "JPG"));

    const QImage target = draw(path);
    // "self": drawn as the same picture under a name that is no panorama's.
    const QString copy = dir_.filePath(QStringLiteral("copy of ") + name);
    QFile::remove(copy);
    if (create)
        QVERIFY(QFile::copy(path, copy));
    const QString expectedFile = shownAs == QStringLiteral("self")
                                     ? copy
                                     : QStringLiteral(ORRISDECK_PROGRAM_DIR "/") + shownAs;
    const QImage expected = draw(expectedFile);
    // Without this check, two all-grey images would compare equal and the test would pass
    // trivially.
    QVERIFY(!AllGrey(expected)); // the placeholder ships and decodes
    QCOMPARE(target, expected);
    QVERIFY(dialogs_.shown.isEmpty());
}

void TestThumbnail::missingPlaceholderLeavesGrey() {
    // A program folder without the placeholder files, and an empty slot.
    const QString emptyFolder = dir_.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(emptyFolder));
    const QString panorama = dir_.filePath(QStringLiteral("panorama_harbour.jpg"));
    QVERIFY(WritePicture(panorama, Marked(QSize(400, 100)), "JPG"));

    // With a program folder that lacks placeholders, a missing file leaves the surface grey
    // instead of failing. An empty path leaves it grey even with the default folder, whose
    // missing.gif the placeholders slot draws, so an empty path is not treated as a missing file.
    QVERIFY(AllGrey(draw(dir_.filePath(QStringLiteral("gone.jpg")), 100, false, emptyFolder)));
    QVERIFY(!AllGrey(draw(panorama, 100, false, emptyFolder))); // needs no placeholder
    QVERIFY(AllGrey(draw(QString())));
    QVERIFY(dialogs_.shown.isEmpty());
}

void TestThumbnail::undecodableLeavesGrey_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    Marked(QSize(64, 48)).save(&buffer, "JPG");
    QByteArray bomb = jpeg;
    // lastIndexOf finds the JPEG start-of-frame marker. It is followed by a two-byte length and a
    // one-byte precision, so sof + 5 is where the frame's height and width fields start.
    const int sof = int(bomb.lastIndexOf(QByteArray("\xFF\xC0", 2)));
    bomb.replace(sof + 5, 4, QByteArray("\x75\x30\x75\x30", 4)); // claims 30000 x 30000

    QTest::newRow("empty jpeg") << "empty.jpg" << QByteArray();
    // The first 120 bytes end inside the headers, so no complete frame is available.
    QTest::newRow("jpeg cut inside its header") << "cut.jpg" << jpeg.left(120);
    QTest::newRow("garbage named jpg") << "garbage.jpg" << QByteArray(3000, '\x5A');
    QTest::newRow("jpeg markers then garbage")
        << "markers.jpg" << QByteArray("\xFF\xD8\xFF", 3) + QByteArray(3000, '\x00');
    QTest::newRow("header claims 30000 x 30000") << "bomb.jpg" << bomb;
    QTest::newRow("empty bmp") << "empty.bmp" << QByteArray();
    QTest::newRow("text named bmp") << "notes.bmp" << QByteArray("just some words\n");
    QTest::newRow("bmp cut short") << "cut.bmp" << QByteArray("BM\x36\x00\x00\x00", 6);
    QTest::newRow("empty jpeg named jpeg") << "empty.jpeg" << QByteArray();
    QTest::newRow("garbage named jfif") << "garbage.jfif" << QByteArray(3000, '\x5A');
    // Every other type: empty, text under its name, and its own signature cut short.
    const struct {
        const char* extension;
        QByteArray signature;
    } types[] = {
        {"png", QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16)},
        {"gif", QByteArray("GIF89a\x40\x00", 8)},
        {"webp", QByteArray("RIFF\x40\x00\x00\x00WEBPVP8 ", 16)},
        {"tif", QByteArray("II*\x00\x08\x00\x00\x00\x0C\x00", 10)},
        {"tiff", QByteArray("MM\x00*\x00\x00\x00\x08", 8)},
        {"heic", QByteArray("\x00\x00\x00\x18"
                            "ftypheic\x00\x00\x00\x00mif1heic",
                            24)},
        {"avif", QByteArray("\x00\x00\x00\x18"
                            "ftypavif\x00\x00\x00\x00mif1avif",
                            24)},
    };
    // Each type gets three rows: an empty file, text under an upper-case extension, and its own
    // signature cut short.
    for (const auto& type : types) {
        const QString extension = QString::fromLatin1(type.extension);
        QTest::addRow("empty %s", type.extension) << "empty." + extension << QByteArray();
        QTest::addRow("text named %s", type.extension)
            << "notes." + extension.toUpper() << QByteArray("just some words\n");
        QTest::addRow("%s cut short", type.extension) << "cut." + extension << type.signature;
    }
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    Marked(QSize(64, 48)).save(&pngBuffer, "PNG");
    // Half the file plus 40 bytes keeps the header and ends inside the compressed pixel data.
    QTest::newRow("png cut inside its pixels") << "cut2.png" << png.left(png.size() / 2 + 40);
    QByteArray pngBomb = png;
    // In a PNG file, the header's width and height are the eight bytes starting at offset 16.
    pngBomb.replace(16, 8, QByteArray("\x00\x00\x75\x30\x00\x00\x75\x30", 8));
    QTest::newRow("png header claims 30000 x 30000") << "bomb.png" << pngBomb;
}

void TestThumbnail::undecodableLeavesGrey() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(name);
    QVERIFY(WriteBytes(path, bytes));
    // Both without and with rotation, the surface must stay untouched and no message may be shown,
    // so a failed decode is silent.
    QVERIFY(AllGrey(draw(path)));
    QVERIFY(AllGrey(draw(path, 100, true)));
    QCOMPARE(dialogs_.messages(), QStringList());
}

void TestThumbnail::surfaceFailureIsReported() {
    const QString path = dir_.filePath(QStringLiteral("fine.jpg"));
    QVERIFY(WritePicture(path, Marked(QSize(400, 300)), "JPG"));
    // Painting on a null QImage makes QPainter::begin fail with a warning, which ignoreMessage
    // expects and swallows.
    QImage unusable; // a surface that cannot be drawn on
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin.*")));
    MakeThumbnail(path, unusable, 100, false, QStringLiteral(ORRISDECK_PROGRAM_DIR), dialogs_);

    // Exactly one dialog appears. Its text is "Error in loading thumbnail", CRLF, the path, CRLF,
    // and then a description of the failure, and it offers only an Ok button.
    QCOMPARE(dialogs_.shown.size(), 1);
    const FakeDialogs::Shown& shown = dialogs_.shown.first();
    const QString prefix = QStringLiteral("Error in loading thumbnail \r\n") + path + "\r\n";
    QVERIFY2(shown.text.startsWith(prefix), qPrintable(shown.text));
    QVERIFY(shown.text.size() > prefix.size()); // with the failure's description
    QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
}

QTEST_MAIN(TestThumbnail)
#include "tst_thumbnail.moc"
