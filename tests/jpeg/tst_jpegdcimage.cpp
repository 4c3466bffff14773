/*
 * Compares DecodeJpegDcImage, which builds a one-eighth picture straight from JPEG data, with
 * TurboJPEG's own one-eighth decode of the same files. WriteJpeg encodes a fixed test picture with
 * libjpeg under a chosen Coding, and LibjpegEighth gives the reference. Compare reports the
 * largest luma and channel differences, and every match test allows at most 1 and 2. Further tests
 * check that progressive, arithmetic and CMYK files give a null image, that DecodeJpegThumbnail
 * matches libjpeg whichever decoder it takes, that cut data ends in grey, and that damaged tables
 * are refused while damaged scan data still yields the full size.
 */
#include "jpeg/JpegDcImage.h"
#include "jpeg/JpegThumbnailer.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cstdio>
#include <jpeglib.h>
#include <turbojpeg.h>

namespace {

// How a test file is coded: the luma sampling factors (chroma is 1 x 1), the restart
// interval in MCUs, and the codings the DC decoder leaves to libjpeg.
struct Coding {
    // The defaults 2 x 2 give 4:2:0. Test rows build Coding by aggregate initialisation in field
    // order, so reordering these fields changes what every row means.
    int h = 2;
    int v = 2;
    bool grey = false;
    bool cmyk = false;
    int restart = 0;
    bool progressive = false;
    bool arithmetic = false;
};

} // namespace

// Needed for addColumn and QFETCH with Coding. The macro must stand outside any namespace, hence
// the anonymous namespace is closed and reopened around it.
Q_DECLARE_METATYPE(Coding)

namespace {

// Shading in both directions, coloured squares with sharp edges and fine noise, so that
// every block has AC coefficients and the chroma changes within blocks.
QImage Picture(const QSize& size) {
    QImage image(size, QImage::Format_RGB888);
    // A fixed seed of 7, so every run encodes the same picture and any difference can be
    // reproduced.
    QRandomGenerator noise(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            int r = 255 * x / size.width();
            int g = 255 * y / size.height();
            int b = ((x / 24 + y / 24) % 2) ? 220 : 40;
            if ((x / 40) % 3 == 1 && (y / 40) % 2 == 1)
                r = 255 - r, g = 30, b = 200;
            // bounded(31) gives 0 to 30, so n runs from -15 to 15; blue takes it with the opposite
            // sign.
            const int n = int(noise.bounded(31)) - 15;
            image.setPixel(
                x, y, qRgb(qBound(0, r + n, 255), qBound(0, g + n, 255), qBound(0, b - n, 255)));
        }
    }
    return image;
}

QByteArray WriteJpeg(const QImage& picture, const Coding& coding) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // With libjpeg's standard error manager an error ends the process instead of returning, so any
    // failure here stops the whole test run.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer itself; it is copied into the array and freed
    // at the end.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = coding.grey ? 1 : coding.cmyk ? 4 : 3;
    info.in_color_space = coding.grey ? JCS_GRAYSCALE : coding.cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space and resets the component settings, so it must come
    // after the colour space and before the sampling factors are changed.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Only the luma factors are set, and only for colour; chroma keeps the 1 x 1 of the defaults.
    // Grey has one component and CMYK keeps its defaults.
    if (!coding.grey && !coding.cmyk) {
        info.comp_info[0].h_samp_factor = coding.h;
        info.comp_info[0].v_samp_factor = coding.v;
    }
    info.restart_interval = unsigned(coding.restart);
    info.arith_code = coding.arithmetic;
    if (coding.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Grey rows must be one byte per pixel to match input_components 1; colour rows stay RGB888 at
    // three bytes per pixel.
    const QImage rows = coding.grey ? picture.convertToFormat(QImage::Format_Grayscale8) : picture;
    // Room for four bytes per pixel, used only to build the CMYK rows.
    std::vector<uchar> line(size_t(picture.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const uchar* row = rows.constScanLine(int(info.next_scanline));
        if (coding.cmyk) {
            for (int x = 0; x < picture.width(); ++x) {
                for (int c = 0; c < 3; ++c)
                    line[size_t(4 * x + c)] = uchar(255 - row[3 * x + c]);
                line[size_t(4 * x + 3)] = 0;
            }
            row = line.data();
        }
        // jpeg_write_scanlines takes a non-const row pointer.
        auto* rowPointer = const_cast<JSAMPROW>(row);
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// libjpeg's own picture at one eighth, decoded as the program decodes thumbnails otherwise.
QImage LibjpegEighth(const QByteArray& jpeg, bool* ok = nullptr) {
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto* data = reinterpret_cast<const uchar*>(jpeg.constData());
    tjDecompressHeader3(handle, data, static_cast<unsigned long>(jpeg.size()), &width, &height,
                        &subsampling, &colourspace);
    // Asking TurboJPEG for the rounded-up eighth of each side makes it choose its 1/8 scale: 333 x
    // 250 asks for 42 x 32.
    QImage image((width + 7) / 8, (height + 7) / 8, QImage::Format_RGB32);
    const int result = tjDecompress2(
        handle, data, static_cast<unsigned long>(jpeg.size()), image.bits(), image.width(),
        int(image.bytesPerLine()), image.height(), TJPF_BGRX, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE);
    if (ok)
        *ok = result == 0;
    tjDestroy(handle);
    return image;
}

int Luma(QRgb c) {
    // Integer weights in thousandths, with +500 to round: pure red 255 gives (76245 + 500) / 1000
    // = 76.
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000;
}

struct Difference {
    int maxLuma = 0;
    int maxChannel = 0;
};

// Walks a's width and height, or only its first rows when rows is not negative; b must be at least
// that large.
Difference Compare(const QImage& a, const QImage& b, int rows = -1) {
    Difference d;
    const int height = rows < 0 ? a.height() : rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            d.maxLuma = std::max(d.maxLuma, std::abs(Luma(p) - Luma(q)));
            d.maxChannel =
                std::max({d.maxChannel, std::abs(qRed(p) - qRed(q)),
                          std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return d;
}

QImage Decode(const QByteArray& jpeg) {
    return DecodeJpegDcImage(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size());
}

} // namespace

class TestJpegDcImage : public QObject {
    Q_OBJECT

private slots:
    void matchesLibjpegAtOneEighth_data();
    void matchesLibjpegAtOneEighth();
    void otherCodingsLeftToLibjpeg_data();
    void otherCodingsLeftToLibjpeg();
    void thumbnailsAsLibjpegMakesThem_data();
    void thumbnailsAsLibjpegMakesThem();
    void dataCutShortEndsInGrey();
    void damagedFilesAreRefusedOrSized_data();
    void damagedFilesAreRefusedOrSized();
};

void TestJpegDcImage::matchesLibjpegAtOneEighth_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Coding>("coding");
    // 333 / 8 and 250 / 16 both leave remainders, so partial blocks and MCUs occur on both edges.
    const QSize odd(333, 250); // neither side a whole number of blocks or MCUs
    QTest::newRow("4:2:0") << odd << Coding{2, 2};
    QTest::newRow("4:4:4") << odd << Coding{1, 1};
    QTest::newRow("4:2:2") << odd << Coding{2, 1};
    QTest::newRow("4:4:0") << odd << Coding{1, 2};
    // Luma 4 x 1: an MCU is 32 pixels wide and 8 high.
    QTest::newRow("4:1:1") << odd << Coding{4, 1};
    QTest::newRow("grey") << odd << Coding{1, 1, true};
    QTest::newRow("4:2:0, restart every MCU") << odd << Coding{2, 2, false, false, 1};
    QTest::newRow("4:2:0, restart every 7 MCUs") << odd << Coding{2, 2, false, false, 7};
    // A grey scan has one component, so each MCU is one block and the interval counts blocks.
    QTest::newRow("grey, restart every 5 blocks") << odd << Coding{1, 1, true, false, 5};
    QTest::newRow("one block") << QSize(8, 8) << Coding{1, 1};
    // A 9 x 3 picture lies inside one 16 x 16 MCU and gives a 2 x 1 result.
    QTest::newRow("smaller than an MCU") << QSize(9, 3) << Coding{2, 2};
    // 700 rows are 44 MCU rows, the last one partial, and the eighth is 3 x 88.
    QTest::newRow("tall and thin") << QSize(17, 700) << Coding{2, 2};
}

// The pixels are those of libjpeg's 1/8 scale (each block's average, and two colours a
// block across and down for chroma at half resolution), within rounding.
void TestJpegDcImage::matchesLibjpegAtOneEighth() {
    QFETCH(QSize, size);
    QFETCH(Coding, coding);
    const QByteArray jpeg = WriteJpeg(Picture(size), coding);
    const QImage image = Decode(jpeg);
    QVERIFY(!image.isNull());
    // Each side is the eighth rounded up, the same size LibjpegEighth gives its reference.
    QCOMPARE(image.size(), QSize((size.width() + 7) / 8, (size.height() + 7) / 8));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    const Difference d = Compare(image, LibjpegEighth(jpeg));
    // Luma may differ by 1 and a channel by 2, from rounding between the two decoders.
    QVERIFY2(d.maxLuma <= 1 && d.maxChannel <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(d.maxLuma).arg(d.maxChannel)));
}

void TestJpegDcImage::otherCodingsLeftToLibjpeg_data() {
    QTest::addColumn<Coding>("coding");
    QTest::newRow("progressive") << Coding{2, 2, false, false, 0, true};
    QTest::newRow("arithmetic coding") << Coding{2, 2, false, false, 0, false, true};
    QTest::newRow("CMYK") << Coding{1, 1, false, true};
}

void TestJpegDcImage::otherCodingsLeftToLibjpeg() {
    QFETCH(Coding, coding);
    // A null image is how the DC decoder declines a coding, leaving the file to libjpeg.
    QVERIFY(Decode(WriteJpeg(Picture(QSize(320, 240)), coding)).isNull());
}

void TestJpegDcImage::thumbnailsAsLibjpegMakesThem_data() {
    QTest::addColumn<Coding>("coding");
    QTest::addColumn<QSize>("size");
    // 640 x 480 is 80 x 60 at one eighth.
    QTest::newRow("4:2:0, the eighth itself") << Coding{2, 2} << QSize(80, 60);
    // 26 x 20 is about a third of 80 x 60, so the eighth still has to be scaled down.
    QTest::newRow("4:2:0, a third") << Coding{2, 2} << QSize(26, 20);
    QTest::newRow("4:4:4, a quarter") << Coding{1, 1} << QSize(20, 15);
    // The DC decoder declines these two codings, so these rows check that the libjpeg path gives
    // the same result.
    QTest::newRow("progressive, a third") << Coding{2, 2, false, false, 0, true} << QSize(26, 20);
    QTest::newRow("arithmetic coding, a third")
        << Coding{2, 2, false, false, 0, false, true} << QSize(26, 20);
}

// Whichever decoder reads the file, the thumbnail is libjpeg's eighth reduced to its size.
void TestJpegDcImage::thumbnailsAsLibjpegMakesThem() {
    QFETCH(Coding, coding);
    QFETCH(QSize, size);
    const QByteArray jpeg = WriteJpeg(Picture(QSize(640, 480)), coding);
    const QImage thumb =
        DecodeJpegThumbnail(reinterpret_cast<const uchar*>(jpeg.constData()), jpeg.size(), size);
    QCOMPARE(thumb.size(), size);
    const QImage expected =
        LibjpegEighth(jpeg).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Difference d = Compare(thumb, expected);
    QVERIFY2(d.maxLuma <= 1 && d.maxChannel <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(d.maxLuma).arg(d.maxChannel)));
}

// A file cut short shows what was there and grey from the point the data ends, as libjpeg
// shows it.
void TestJpegDcImage::dataCutShortEndsInGrey() {
    const QByteArray whole = WriteJpeg(Picture(QSize(320, 480)), Coding{2, 2});
    // Half the bytes: the top of the picture arrives complete and the bottom has no data.
    const QByteArray cut = whole.left(whole.size() / 2);
    const QImage image = Decode(cut);
    // 320 x 480 at one eighth is 40 x 60, however much data arrived.
    QCOMPARE(image.size(), QSize(40, 60));

    // Only the first 10 rows are compared; they come from the first 80 picture rows, which lie
    // within the kept half.
    const Difference top = Compare(image, LibjpegEighth(whole), 10);
    QVERIFY2(top.maxChannel <= 2, qPrintable(QString::number(top.maxChannel)));
    // The last row, far past the cut, must be exactly 128 in each channel.
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(image.pixel(x, image.height() - 1), qRgb(128, 128, 128));
}

void TestJpegDcImage::damagedFilesAreRefusedOrSized_data() {
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("refused");
    // Restarts every 4 MCUs; 160 x 120 gives a 20 x 15 eighth, the size that damaged scans must
    // still produce.
    const QByteArray good = WriteJpeg(Picture(QSize(160, 120)), Coding{2, 2, false, false, 4});
    const qsizetype scan = good.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype dht = good.indexOf(QByteArray("\xFF\xC4", 2));
    QVERIFY(scan > 0 && dht > 0);

    QByteArray crowded = good; // more codes of one length than the length can hold
    // A DHT segment has its marker (2), length (2) and class and id (1), so dht + 5 is the count
    // of codes of length 1, where only 2 fit.
    crowded[dht + 5] = char(0xFF);
    QTest::newRow("Huffman table over-full") << crowded << true;
    QByteArray allOnes = good; // two codes of length 1: the second is all ones
    // Counts of 2, 0, 0 and so on give codes 0 and 1 of length 1, and code 1 is all ones.
    for (int i = 0; i < 16; ++i)
        allOnes[dht + 5 + i] = char(i == 0 ? 2 : 0);
    QTest::newRow("Huffman code of all ones") << allOnes << true;
    QByteArray noTable = good; // the scan names a table nobody defined
    // scan + 6 is the table selector byte of the first component, after the marker, length,
    // component count and id; 0x33 picks DC and AC tables 3.
    noTable[scan + 6] = char(0x33);
    QTest::newRow("missing table") << noTable << true;
    // With three components the scan header runs 14 bytes from its marker, so this keeps the
    // header and drops all compressed data; the result is sized, not refused.
    QTest::newRow("header only") << good.left(scan + 14) << false;
    QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n....") << true;
    QTest::newRow("empty") << QByteArray() << true;

    // Noise in the compressed data: wrong codes, stray markers, missing restarts.
    QRandomGenerator random(11);
    for (int round = 0; round < 12; ++round) {
        QByteArray noisy = good;
        for (int i = 0; i < 6; ++i) {
            // bounded(n) gives 0 to n - 1, so the changes fall from scan + 20 to size - 3: the
            // scan header and the final two bytes stay intact.
            const qsizetype at =
                scan + 20 + qsizetype(random.bounded(int(good.size() - scan - 22)));
            noisy[at] = char(random.bounded(256));
        }
        QTest::newRow(qPrintable(QStringLiteral("noise %1").arg(round))) << noisy << false;
    }
}

// Never reads outside the data: damaged tables are refused (libjpeg then has its say), and
// damaged compressed data still gives a picture of the right size.
void TestJpegDcImage::damagedFilesAreRefusedOrSized() {
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, refused);
    const QImage image = Decode(jpeg);
    if (refused)
        QVERIFY(image.isNull());
    else
        QCOMPARE(image.size(), QSize(20, 15));
}

QTEST_MAIN(TestJpegDcImage)
#include "tst_jpegdcimage.moc"
