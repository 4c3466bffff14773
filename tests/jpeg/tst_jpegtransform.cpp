/*
 * Tests JpegTransform, which reads a JPEG header and turns a picture a quarter clockwise, either
 * losslessly or by decoding and encoding again. It also tests JpegMarkers, which walks the
 * segments in front of the scan. MakeJpeg encodes an asymmetric Pattern with TurboJPEG at a chosen
 * subsampling, so a wrong turn or mirror shows. Segment, WithSegmentsAfterStart and ExifBody add
 * hand-built segments, and MetadataOf collects the metadata segments for comparison. The checks
 * cover header limits, when the lossless turn applies, pixel accuracy at the edges, damaged data,
 * metadata carried over on re-encoding, EXIF pixel sizes swapped in place, and broken segment
 * structure.
 */
#include "jpeg/JpegMarkers.h"
#include "jpeg/JpegTransform.h"

#include <QImage>
#include <QTransform>
#include <QtTest>
#include <cmath>
#include <turbojpeg.h>
#include <vector>

namespace {

// A picture whose every region differs from its turned and mirrored places: red grows to
// the right, green downwards, and a dark block sits near the top left corner.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const bool block = x > width / 8 && x < width / 3 && y > height / 8 && y < height / 4;
            // Dividing by width - 1 lets the last column reach 255; the dark block breaks both
            // gradients, so no turn or mirror maps the picture onto itself.
            line[3 * x] = uchar(block ? 20 : 255 * x / (width - 1));
            line[3 * x + 1] = uchar(block ? 20 : 255 * y / (height - 1));
            // Blue runs from 100 to 179 across the picture, so the blue channel also tells left
            // from right.
            line[3 * x + 2] = uchar(block ? 20 : 100 + 80 * x / width);
        }
    }
    return image;
}

// Encodes the pattern with TurboJPEG at the chosen chroma subsampling, from RGB pixels or
// from CMYK ones (stored as YCCK with an Adobe segment; inverted inks, as Adobe writes them).
QByteArray MakeJpeg(int width, int height, int subsampling, int pixelFormat = TJPF_RGB) {
    const QImage image = Pattern(width, height);
    QByteArray pixels;
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (pixelFormat == TJPF_CMYK) {
                for (int c = 0; c < 3; ++c)
                    pixels.append(char(255 - line[3 * x + c]));
                // The fourth channel is 255 on every pixel, and the other three are the inverted
                // RGB values.
                pixels.append(char(255));
            } else {
                pixels.append(reinterpret_cast<const char*>(line + 3 * x), 3);
            }
        }
    }
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows, width times the pixel size; quality 90 and no flags.
    const int rc = tjCompress2(encoder, reinterpret_cast<const unsigned char*>(pixels.constData()),
                               width, 0, height, pixelFormat, &out, &size, subsampling, 90, 0);
    QByteArray bytes =
        rc == 0 ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    tjFree(out);
    tjDestroy(encoder);
    return bytes;
}

// A segment: marker, 2-byte length, payload.
QByteArray Segment(int marker, const QByteArray& payload) {
    QByteArray bytes;
    bytes.append(char(0xFF)).append(char(marker));
    // The length counts its own two bytes: a 9-byte payload is written with length 11.
    const int length = int(payload.size()) + 2;
    bytes.append(char(length >> 8)).append(char(length & 0xFF));
    return bytes + payload;
}

// JPEG bytes with extra segments placed right after SOI.
QByteArray WithSegmentsAfterStart(const QByteArray& jpeg, const QByteArray& segments) {
    // left(2) is SOI, so the added segments come before the encoder's own JFIF segment.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

QByteArray MetadataOf(const QByteArray& jpeg) {
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    // The text "broken" marks an unreadable structure, and it differs from the empty result of a
    // file without metadata.
    if (!JpegMarkers::ReadHeaderSegments(jpeg, &segments, &scan))
        return "broken";
    QByteArray all;
    // Metadata segments are concatenated in file order, so one comparison covers both order and
    // content.
    for (const auto& s : segments) {
        if (JpegMarkers::IsMetadata(s.marker))
            all += jpeg.mid(s.offset, s.length);
    }
    return all;
}

// Mean absolute difference per channel over rect (both images of the same size).
double MeanDifference(const QImage& a, const QImage& b, const QRect& rect) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        // QRect's right() is inclusive, hence the + 1; each pixel is three bytes in RGB888.
        for (int i = 3 * rect.left(); i < 3 * (rect.right() + 1); ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // Divides by every sample counted: a 16 x 190 strip has 3 * 16 * 190 = 9120.
    return sum / (3.0 * rect.width() * rect.height());
}

// One TIFF entry: tag, type (3 SHORT, 4 LONG), count and the value in its first bytes.
struct TiffEntry {
    // value holds a SHORT in its low 16 bits, which are written first and padded with zero, or
    // else a whole LONG.
    quint16 tag, type;
    quint32 count, value;
};

// The body of an EXIF segment, little-endian: IFD0 holds only the offset of the Exif IFD,
// which holds entries and claims count of them.
QByteArray ExifBody(const QList<TiffEntry>& entries, quint32 exifOffset = 26, int count = -1) {
    // Little-endian: the magic 42 follows, and then IFD0 at offset 8.
    QByteArray tiff("II");
    auto put16 = [&](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    auto putEntry = [&](const TiffEntry& e) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        if (e.type == 3) {
            put16(quint16(e.value));
            put16(0);
        } else {
            put32(e.value);
        }
    };
    put16(42);
    put32(8);
    put16(1);
    // IFD0 at 8 takes its count (2), this single entry (12) and the next-IFD link (4), so the Exif
    // IFD starts at 26, the default exifOffset.
    putEntry({0x8769, 4, 1, exifOffset});
    put32(0);
    // A count larger than entries.size() makes the Exif IFD claim entries beyond the block.
    put16(quint16(count < 0 ? entries.size() : count));
    for (const TiffEntry& e : entries)
        putEntry(e);
    put32(0);
    // TIFF offsets count from the "II", which comes after this 6-byte prefix.
    return QByteArray("Exif\0\0", 6) + tiff;
}

QImage Decoded(const QByteArray& jpeg) {
    // Qt's own JPEG reader serves as a second, independent decoder.
    return QImage::fromData(jpeg, "JPEG");
}

} // namespace

class TestJpegTransform : public QObject {
    Q_OBJECT

private slots:
    void headerIsReadAndChecked_data();
    void headerIsReadAndChecked();
    void losslessTurnFollowsTheBottomEdge_data();
    void losslessTurnFollowsTheBottomEdge();
    void turnIsClockwiseAndKeepsEveryPixel_data();
    void turnIsClockwiseAndKeepsEveryPixel();
    void losslessTurnRefusesPartialBlocks();
    void largePhotoTurns();
    void damagedDataIsRefused_data();
    void damagedDataIsRefused();
    void reencodingCarriesTheMetadataOver();
    void recordedPixelSizeIsSwappedWhereItCanBe_data();
    void recordedPixelSizeIsSwappedWhereItCanBe();
    void brokenSegmentStructureIsRejected_data();
    void brokenSegmentStructureIsRejected();
};

void TestJpegTransform::headerIsReadAndChecked_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QSize>("size");

    const QByteArray jpeg = MakeJpeg(64, 48, TJSAMP_420);
    QTest::newRow("jpeg") << jpeg << true << QSize(64, 48);
    QTest::newRow("empty") << QByteArray() << false << QSize();
    QTest::newRow("start only") << jpeg.left(2) << false << QSize();
    QTest::newRow("cut in the header") << jpeg.left(100) << false << QSize();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Pattern(64, 48).save(&buffer, "PNG");
    QTest::newRow("png content") << png << false << QSize();

    // The frame header claims 30000 x 30000 pixels: refused before any decoding.
    QByteArray bomb = jpeg;
    const qsizetype frame = bomb.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    // 30000 is 117 * 256 + 48, written big-endian as the height and then the width.
    bomb[frame + 5] = char(30000 >> 8);
    bomb[frame + 6] = char(30000 & 0xFF);
    bomb[frame + 7] = char(30000 >> 8);
    bomb[frame + 8] = char(30000 & 0xFF);
    // The size is still read and reported, even though the header is refused.
    QTest::newRow("30000 x 30000") << bomb << false << QSize(30000, 30000);
}

void TestJpegTransform::headerIsReadAndChecked() {
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QSize, size);
    const JpegHeader header = JpegTransform::ReadHeader(data);
    QCOMPARE(header.ok, ok);
    // A refused header must carry an error text and an accepted one none; RotateClockwise only has
    // to give a text when it fails.
    QCOMPARE(header.error.isEmpty(), ok);
    if (size.isValid())
        QCOMPARE(header.size, size);
    const JpegRotation turned = JpegTransform::RotateClockwise(data);
    QCOMPARE(turned.ok, ok);
    QVERIFY(turned.ok || !turned.error.isEmpty());
}

void TestJpegTransform::losslessTurnFollowsTheBottomEdge_data() {
    QTest::addColumn<int>("subsampling");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("lossless");

    // A clockwise turn moves the bottom edge to the left, where a partial MCU cannot go, and a
    // partial right edge ends up at the bottom, which is allowed. 4:2:0 MCUs are 16 x 16: 752 / 16
    // = 47 turns losslessly and 744 / 16 = 46.5 does not.
    QTest::newRow("4:2:0 1600x1200") << int(TJSAMP_420) << QSize(1600, 1200) << true;
    QTest::newRow("4:2:0 width partial") << int(TJSAMP_420) << QSize(1000, 752) << true;
    QTest::newRow("4:2:0 height partial") << int(TJSAMP_420) << QSize(1008, 744) << false;
    // 4:4:4 MCUs are 8 high: 600 / 8 = 75 is whole and 750 / 8 = 93.75 is not.
    QTest::newRow("4:4:4 450x600") << int(TJSAMP_444) << QSize(450, 600) << true;
    QTest::newRow("4:4:4 1000x750") << int(TJSAMP_444) << QSize(1000, 750) << false;
    QTest::newRow("4:2:2 1000x752") << int(TJSAMP_422) << QSize(1000, 752) << true;
    // 4:4:0 MCUs are 16 high, so 744 leaves a partial MCU row even though 744 / 8 = 93 is whole.
    QTest::newRow("4:4:0 1000x744") << int(TJSAMP_440) << QSize(1000, 744) << false;
    QTest::newRow("4:1:1 1000x752") << int(TJSAMP_411) << QSize(1000, 752) << true;
    // Grey MCUs are single 8 x 8 blocks: 752 rows are whole and 753 are not, and the odd width
    // 1001 does not matter.
    QTest::newRow("grey 1001x752") << int(TJSAMP_GRAY) << QSize(1001, 752) << true;
    QTest::newRow("grey 1001x753") << int(TJSAMP_GRAY) << QSize(1001, 753) << false;
}

// The rule agrees with TurboJPEG's own perfect transform, which is what turns the file.
void TestJpegTransform::losslessTurnFollowsTheBottomEdge() {
    QFETCH(int, subsampling);
    QFETCH(QSize, size);
    QFETCH(bool, lossless);
    const QByteArray jpeg = MakeJpeg(size.width(), size.height(), subsampling);
    const JpegHeader header = JpegTransform::ReadHeader(jpeg);
    QVERIFY(header.ok);
    QCOMPARE(header.subsampling, subsampling);
    QCOMPARE(JpegTransform::TurnsLosslessly(header), lossless);
    // RotateLossless must fail where the rule refuses; RotateClockwise must then still succeed by
    // re-encoding and report lossless as false.
    QCOMPARE(JpegTransform::RotateLossless(jpeg).ok, lossless);
    const JpegRotation turned = JpegTransform::RotateClockwise(jpeg);
    QVERIFY2(turned.ok, qPrintable(turned.error));
    QCOMPARE(turned.lossless, lossless);
}

void TestJpegTransform::turnIsClockwiseAndKeepsEveryPixel_data() {
    QTest::addColumn<int>("subsampling");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("turnedSubsampling");
    QTest::addColumn<int>("pixelFormat");

    QTest::newRow("lossless 4:2:0")
        << int(TJSAMP_420) << QSize(320, 240) << int(TJSAMP_420) << int(TJPF_RGB);
    // Turning swaps the sampling axes, so 2 x 1 chroma sampling becomes 1 x 2 and 4:2:2 comes back
    // as 4:4:0.
    QTest::newRow("lossless 4:2:2")
        << int(TJSAMP_422) << QSize(320, 240) << int(TJSAMP_440) << int(TJPF_RGB);
    // 190 rows are a whole number of neither 8 nor 16, so every 250 x 190 row goes through
    // re-encoding.
    QTest::newRow("re-encoded 4:2:0")
        << int(TJSAMP_420) << QSize(250, 190) << int(TJSAMP_420) << int(TJPF_RGB);
    QTest::newRow("re-encoded 4:2:2")
        << int(TJSAMP_422) << QSize(250, 190) << int(TJSAMP_440) << int(TJPF_RGB);
    QTest::newRow("re-encoded 4:4:4")
        << int(TJSAMP_444) << QSize(250, 190) << int(TJSAMP_444) << int(TJPF_RGB);
    QTest::newRow("re-encoded grey")
        << int(TJSAMP_GRAY) << QSize(250, 190) << int(TJSAMP_GRAY) << int(TJPF_RGB);
    // CMYK pixels make a four-component file, which re-encoding must handle too.
    QTest::newRow("re-encoded CMYK")
        << int(TJSAMP_420) << QSize(250, 190) << int(TJSAMP_420) << int(TJPF_CMYK);
}

// The turned file must show the original turned clockwise, including the strips at the
// right and bottom edges that do not fill a whole block (the last rows of the original
// become the first columns of the turned picture).
void TestJpegTransform::turnIsClockwiseAndKeepsEveryPixel() {
    QFETCH(int, subsampling);
    QFETCH(QSize, size);
    QFETCH(int, turnedSubsampling);
    QFETCH(int, pixelFormat);
    const QByteArray jpeg = MakeJpeg(size.width(), size.height(), subsampling, pixelFormat);
    const JpegRotation turned = JpegTransform::RotateClockwise(jpeg);
    QVERIFY2(turned.ok, qPrintable(turned.error));

    const JpegHeader header = JpegTransform::ReadHeader(turned.data);
    QCOMPARE(header.size, size.transposed());
    QCOMPARE(header.subsampling, turnedSubsampling);

    // rotate(90) in Qt's y-down coordinates turns clockwise on screen.
    const QImage expected = Decoded(jpeg).transformed(QTransform().rotate(90));
    const QImage actual = Decoded(turned.data);
    QCOMPARE(actual.size(), expected.size());
    const int w = actual.width(), h = actual.height();
    QVERIFY(MeanDifference(actual, expected, actual.rect()) < 2.0);
    // The first 16 columns come from the last rows of the unturned picture, where its partial
    // blocks lie; the last 16 rows come from its right edge.
    QVERIFY(MeanDifference(actual, expected, QRect(0, 0, 16, h)) < 3.0);
    QVERIFY(MeanDifference(actual, expected, QRect(0, h - 16, w, 16)) < 3.0);
    // A turn the other way would not pass the checks above.
    const QImage wrongWay = Decoded(jpeg).transformed(QTransform().rotate(-90));
    // A turn the wrong way must differ by far more than the tolerances above, so these checks can
    // tell the direction.
    QVERIFY(MeanDifference(actual, wrongWay, actual.rect()) > 20.0);
}

void TestJpegTransform::losslessTurnRefusesPartialBlocks() {
    // 190 / 16 = 11.875, so the bottom MCU row is partial and the lossless turn must fail with a
    // message.
    const JpegRotation turned = JpegTransform::RotateLossless(MakeJpeg(256, 190, TJSAMP_420));
    QVERIFY(!turned.ok);
    QVERIFY(!turned.error.isEmpty());
}

// A 24 MP 4:4:4 photo: a lossless turn holds the coefficients twice, about 290 MB.
void TestJpegTransform::largePhotoTurns() {
    // 4000 / 8 = 500 whole rows of 8 x 8 MCUs, so this large file takes the lossless path.
    const QByteArray jpeg = MakeJpeg(6000, 4000, TJSAMP_444);
    QVERIFY(!jpeg.isEmpty());
    const JpegRotation turned = JpegTransform::RotateClockwise(jpeg);
    QVERIFY2(turned.ok, qPrintable(turned.error));
    QVERIFY(turned.lossless);
    const JpegHeader header = JpegTransform::ReadHeader(turned.data);
    QCOMPARE(header.size, QSize(4000, 6000));
    QCOMPARE(header.subsampling, int(TJSAMP_444));
}

void TestJpegTransform::damagedDataIsRefused_data() {
    QTest::addColumn<QByteArray>("data");

    // One size turns losslessly (240 / 16 = 15) and the other is re-encoded (190 / 16 is not
    // whole), so both paths meet the damage.
    for (const QSize size : {QSize(320, 240), QSize(250, 190)}) {
        const QByteArray jpeg = MakeJpeg(size.width(), size.height(), TJSAMP_420);
        const QString name = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        // Half the bytes keeps the header intact, as the test checks, but loses the end of the
        // scan.
        QTest::newRow(qPrintable(name + "truncated")) << jpeg.left(jpeg.size() / 2);
        QByteArray corrupt = jpeg;
        const qsizetype middle = corrupt.size() / 2;
        corrupt[middle] = char(0xFF); // a restart marker where none is expected
        corrupt[middle + 1] = char(0xD3);
        QTest::newRow(qPrintable(name + "corrupt")) << corrupt;
    }
}

void TestJpegTransform::damagedDataIsRefused() {
    QFETCH(QByteArray, data);
    // The header alone reads fine; only turning the data finds the damage.
    QVERIFY(JpegTransform::ReadHeader(data).ok);
    const JpegRotation turned = JpegTransform::RotateClockwise(data);
    QVERIFY(!turned.ok);
    // A failed turn returns no bytes at all, only an error text.
    QVERIFY(turned.data.isEmpty());
    QVERIFY(!turned.error.isEmpty());
}

void TestJpegTransform::reencodingCarriesTheMetadataOver() {
    // Each segment has a distinct payload, so comparing the concatenations shows any loss,
    // duplication or reordering.
    const QByteArray exif = Segment(0xE1, QByteArray("Exif\0\0", 6) + "MM-camera-data");
    const QByteArray icc = Segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + "\x01\x01profile");
    const QByteArray comment = Segment(0xFE, "a comment");
    const QByteArray adobe = Segment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x01", 12));
    const QByteArray original =
        WithSegmentsAfterStart(MakeJpeg(250, 190, TJSAMP_420), exif + icc + comment + adobe);
    // Qt still reads the file with the extra segments placed before the JFIF segment.
    QVERIFY(Decoded(original).width() == 250);

    // RotateReencoded is called directly, so the re-encoding path is tested regardless of the
    // size.
    const JpegRotation turned = JpegTransform::RotateReencoded(original);
    QVERIFY2(turned.ok, qPrintable(turned.error));
    QVERIFY(!turned.lossless);
    // The original's APP segments and comment come first, in order; the original's APP0
    // (JFIF) too. Its Adobe segment is not copied: the encoder wrote the new data.
    const QByteArray metadata = MetadataOf(turned.data);
    // The expectation is the metadata of the unturned file with the Adobe segment removed.
    const QByteArray expected = MetadataOf(original).replace(adobe, QByteArray());
    QCOMPARE(metadata, expected);
    // 250 x 190 turned is 190 x 250.
    QCOMPARE(Decoded(turned.data).size(), QSize(190, 250));
}

void TestJpegTransform::recordedPixelSizeIsSwappedWhereItCanBe_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("first");          // the EXIF segment comes first, before the JFIF one
    QTest::addColumn<QByteArray>("expected"); // the body after the turn
    // X and Y are the tags the rows call width and height; SHORT is TIFF type 3 and LONG type 4.
    constexpr quint16 X = 0xA002, Y = 0xA003, Short = 3, Long = 4;
    // Width 64 and height 48 swap to 48 and 64, and each entry keeps its own type.
    QTest::newRow("LONG width, SHORT height")
        << ExifBody({{X, Long, 1, 64}, {Y, Short, 1, 48}}) << false
        << ExifBody({{X, Long, 1, 48}, {Y, Short, 1, 64}});
    // The height entry precedes the width and an unrelated entry comes first, so the entries must
    // be found by tag, not by position.
    QTest::newRow("SHORT first, among other entries")
        << ExifBody({{0x9000, 7, 4, 0x30333230}, {Y, Short, 1, 48}, {X, Short, 1, 64}}) << false
        << ExifBody({{0x9000, 7, 4, 0x30333230}, {Y, Short, 1, 64}, {X, Short, 1, 48}});
    // TurboJPEG's transform itself sets the size, as LONG values, in an EXIF segment that
    // comes first: it must not be swapped back.
    QTest::newRow("set by the transform") << ExifBody({{X, Long, 1, 64}, {Y, Short, 1, 48}}) << true
                                          << ExifBody({{X, Long, 1, 48}, {Y, Long, 1, 64}});
    // Left as they are:
    const QList<QByteArray> kept = {
        ExifBody({{X, Long, 1, 70000}, {Y, Short, 1, 48}}),          // 70000 does not fit a SHORT
        ExifBody({{X, Long, 1, 64}}),                                // no height
        ExifBody({{X, Long, 2, 64}, {Y, Long, 1, 48}}),              // a count of 2
        ExifBody({{X, Long, 1, 64}, {Y, Long, 1, 48}}, 4000),        // Exif IFD past the end
        ExifBody({{X, Long, 1, 64}, {Y, Long, 1, 48}}, 26, 40),      // entries past the end
        ExifBody({{X, Long, 1, 64}, {Y, Long, 1, 48}}, 0xFFFFFFF0u), // offset near overflow
    };
    // names pairs with kept by index, so the two must stay in the same order and length. 70000 is
    // over 65535 and could not move into the SHORT height entry. 0xFFFFFFF0 plus 16 already passes
    // 2^32, so an offset plus a size would wrap.
    const char* names[] = {"too large for a SHORT",
                           "width only",
                           "count of 2",
                           "Exif IFD past the block",
                           "entries past the block",
                           "Exif IFD offset near the top of the range"};
    // Each kept body is expected back unchanged.
    for (qsizetype i = 0; i < kept.size(); ++i)
        QTest::newRow(names[i]) << kept[i] << false << kept[i];
}

void TestJpegTransform::recordedPixelSizeIsSwappedWhereItCanBe() {
    QFETCH(QByteArray, body);
    QFETCH(bool, first);
    QFETCH(QByteArray, expected);
    const QByteArray jpeg = MakeJpeg(64, 48, TJSAMP_420);
    QVERIFY(jpeg.mid(2, 2) == "\xFF\xE0"); // JFIF
    // The JFIF segment begins at 2, and its length at bytes 4 and 5 counts itself but not the
    // marker, so the segment ends at 4 + length: a length of 16 gives 20.
    const qsizetype afterJfif = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    const qsizetype at = first ? 2 : afterJfif;
    const QByteArray original = jpeg.left(at) + Segment(0xE1, body) + jpeg.mid(at);
    // 64 x 48 at 4:2:0 is three whole MCU rows high, and the test requires the turn to be
    // lossless.
    const JpegRotation turned = JpegTransform::RotateQuarter(original, QuarterTurn::Clockwise);
    QVERIFY2(turned.ok, qPrintable(turned.error));
    QVERIFY(turned.lossless);
    // Compares the bytes from the first Exif prefix onward with the expected body, byte for byte.
    const qsizetype exif = turned.data.indexOf(QByteArray("Exif\0\0", 6));
    QVERIFY(exif > 0);
    QCOMPARE(turned.data.mid(exif, expected.size()), expected);
    QCOMPARE(Decoded(turned.data).size(), QSize(48, 64));
}

void TestJpegTransform::brokenSegmentStructureIsRejected_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray jpeg = MakeJpeg(32, 32, TJSAMP_420);
    // Without SOI, the data starts at the JFIF marker.
    QTest::newRow("no start") << jpeg.mid(2);
    // The APP1 length 0x7FFF runs far past the four bytes that follow it.
    QTest::newRow("length past the end") << jpeg.left(2) + QByteArray("\xFF\xE1\x7F\xFF", 4);
    // Everything up to the SOS marker, so the header ends with no scan.
    QTest::newRow("no scan") << jpeg.left(jpeg.indexOf("\xFF\xDA"));
    // SOI twice: the second SOI sits where a segment should start.
    QTest::newRow("second start") << jpeg.left(2) + jpeg;
}

void TestJpegTransform::brokenSegmentStructureIsRejected() {
    QFETCH(QByteArray, data);
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    QVERIFY(!JpegMarkers::ReadHeaderSegments(data, &segments, &scan));
    // With one of these broken files as the second argument, WithMetadataOf gives an empty result
    // rather than a partly copied file.
    QVERIFY(JpegMarkers::WithMetadataOf(MakeJpeg(32, 32, TJSAMP_420), data).isEmpty());
}

QTEST_MAIN(TestJpegTransform)
#include "tst_jpegtransform.moc"
