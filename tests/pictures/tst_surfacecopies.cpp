/*
 * Checks the SurfaceCopies routines on plain QImage surfaces: constant-alpha blending, clipped
 * copying, and smooth and fast stretching. Small helpers build solid, noise and striped pictures
 * and compute the exact blend of one channel. Each slot runs one routine on a destination surface
 * and then samples pixels inside and just outside the target rectangle. Data-driven slots take
 * their rows from the matching _data slot through QFETCH.
 */
#include "pictures/SurfaceCopies.h"
#include "support/NoisePicture.h"

#include <QtTest>

namespace {

// Builds an opaque RGB32 surface in one colour. The known-colour, clipping and stretch tests build
// their surfaces from this helper.
QImage Filled(const QSize& size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The blend of one channel as it should be: round((s * a + d * (255 - a)) / 255).
int Expected(int s, int d, int a) {
    // Worked example: Expected(0, 200, 128) = round(25400 / 255) = round(99.6) = 100, and
    // Expected(250, 0, 128) = round(32000 / 255) = 125. These are the red and blue of the "128"
    // rows below.
    return int(std::lround((s * a + d * (255 - a)) / 255.0));
}

// Black and white upright stripes, each three pixels wide.
QImage Stripes(const QSize& size) {
    // Column x is white when x / 3 is odd: columns 0 to 2 are black, 3 to 5 white, and the pattern
    // repeats every six. Any run of eight columns therefore holds three to five white ones.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 3) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    return image;
}

} // namespace

class TestSurfaceCopies : public QObject {
    Q_OBJECT

private slots:
    // Every channel of every pixel within one level of the exact blend; alpha 0 and 255
    // exactly the destination and the source.
    void blendPerChannel_data() {
        QTest::addColumn<int>("alpha");
        for (int alpha : {0, 1, 64, 128, 254, 255})
            QTest::addRow("alpha %d", alpha) << alpha;
    }
    void blendPerChannel() {
        QFETCH(int, alpha);
        const QImage src = NoisePicture(QSize(37, 5), 1);
        const QImage original = NoisePicture(QSize(37, 5), 2);
        // dest is a separate copy, so original keeps the pre-blend pixels that the expected values
        // are computed from.
        QImage dest = original.copy();
        SurfaceCopies::BlendConstantAlpha(dest, dest.rect(), src, src.rect(), alpha);
        // At alpha 0 and 255 the result must be exactly the destination or the source. In between,
        // one level of rounding error in the integer blend is allowed.
        const int tolerance = alpha == 0 || alpha == 255 ? 0 : 1;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                const QRgb s = src.pixel(x, y), d = original.pixel(x, y), r = dest.pixel(x, y);
                QVERIFY(qAbs(qRed(r) - Expected(qRed(s), qRed(d), alpha)) <= tolerance);
                QVERIFY(qAbs(qGreen(r) - Expected(qGreen(s), qGreen(d), alpha)) <= tolerance);
                QVERIFY(qAbs(qBlue(r) - Expected(qBlue(s), qBlue(d), alpha)) <= tolerance);
                QCOMPARE(qAlpha(r), 255);
            }
    }

    // Known colours, same size and stretched.
    void blendOfKnownColours_data() {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QSize>("srcSize");
        QTest::addColumn<QRgb>("expected");
        // half is exactly half of the 40 x 30 target, so the stretched rows scale the source by
        // two. The colours are solid, so stretching must not alter them.
        const QSize same(40, 30), half(20, 15);
        QTest::newRow("0") << 0 << same << qRgb(200, 100, 0);
        QTest::newRow("128") << 128 << same << qRgb(100, 100, 125);
        QTest::newRow("255") << 255 << same << qRgb(0, 100, 250);
        QTest::newRow("0 stretched") << 0 << half << qRgb(200, 100, 0);
        QTest::newRow("128 stretched") << 128 << half << qRgb(100, 100, 125);
        QTest::newRow("255 stretched") << 255 << half << qRgb(0, 100, 250);
    }
    void blendOfKnownColours() {
        QFETCH(int, alpha);
        QFETCH(QSize, srcSize);
        QFETCH(QRgb, expected);
        QImage dest = Filled(QSize(100, 100), qRgb(200, 100, 0));
        const QImage src = Filled(srcSize, qRgb(0, 100, 250));
        // The target covers x 10 to 49 and y 20 to 49. The sample points are (10,20), the centre
        // (29,34) and (49,49).
        const QRect target(10, 20, 40, 30);
        SurfaceCopies::BlendConstantAlpha(dest, target, src, src.rect(), alpha);
        for (const QPoint& p : {target.topLeft(), target.center(), target.bottomRight()}) {
            const QRgb r = dest.pixel(p);
            QVERIFY2(qAbs(qRed(r) - qRed(expected)) <= 1 &&
                         qAbs(qGreen(r) - qGreen(expected)) <= 1 &&
                         qAbs(qBlue(r) - qBlue(expected)) <= 1,
                     qPrintable(QString::number(r, 16)));
        }
        // Nothing outside the rectangle changes.
        QCOMPARE(dest.pixel(9, 20), qRgb(200, 100, 0));
        // (50,49) is one column past the right edge, (10,50) one row below the bottom, and (9,20)
        // one column left of the left edge.
        QCOMPARE(dest.pixel(50, 49), qRgb(200, 100, 0));
        QCOMPARE(dest.pixel(10, 50), qRgb(200, 100, 0));
    }

    // Rectangles hanging over the edges of either surface are clipped, not overrun.
    void blendAndCopyClipAtTheEdges() {
        const QImage src = NoisePicture(QSize(50, 50), 3);
        QImage blended = Filled(QSize(60, 40), qRgb(0, 0, 0));
        // The destination rectangle starts ten columns left of the surface, so those ten source
        // columns are dropped. Destination x 0 to 39 and y 20 to 39 receive source x 10 to 49 and
        // y 0 to 19, unchanged at alpha 255.
        SurfaceCopies::BlendConstantAlpha(blended, QRect(-10, 20, 50, 50), src, QRect(0, 0, 50, 50),
                                          255);
        QCOMPARE(blended.pixel(0, 20), src.pixel(10, 0));
        QCOMPARE(blended.pixel(39, 39), src.pixel(49, 19));
        // (40,39) lies right of the rectangle's last visible column, -10 + 49 = 39, and (0,19)
        // lies just above its top.
        QCOMPARE(blended.pixel(40, 39), qRgb(0, 0, 0));
        QCOMPARE(blended.pixel(0, 19), qRgb(0, 0, 0));

        // Source rectangle partly outside its image: only the part inside is taken.
        QImage partial = Filled(QSize(60, 60), qRgb(0, 0, 0));
        // Only source x and y 30 to 49 exist, a 20 x 20 block. It lands unscaled at destination 0
        // to 19, so (19,19) holds source (49,49) and (20,20) stays black.
        SurfaceCopies::BlendConstantAlpha(partial, QRect(0, 0, 60, 60), src, QRect(30, 30, 60, 60),
                                          255);
        QCOMPARE(partial.pixel(19, 19), src.pixel(49, 49));
        QCOMPARE(partial.pixel(20, 20), qRgb(0, 0, 0));

        QImage copied = Filled(QSize(60, 40), qRgb(0, 0, 0));
        SurfaceCopies::Copy(copied, QPoint(-10, 20), src, QRect(0, 0, 50, 50));
        // Blending at alpha 255 equals a plain copy, so Copy with the same offset must clip the
        // same way and give an identical image.
        QCOMPARE(copied, blended);
    }

    // An eightfold reduction averages: fine stripes become grey (3 to 5 white pixels of 8),
    // not black and white wherever the sampling happens to hit. The fast stretch picks pixels.
    void smoothReductionAverages() {
        // 800 x 600 to 100 x 75 is exactly eightfold in each direction, so each destination pixel
        // covers eight stripe columns.
        const QImage board = Stripes(QSize(800, 600));
        QImage smooth = Filled(QSize(100, 75), qRgb(255, 0, 0));
        SurfaceCopies::StretchSmooth(smooth, smooth.rect(), board, board.rect());
        // Row 37 is mid-height. Three white columns of eight give grey near 96 and five give grey
        // near 159, both within 127 plus or minus 40.
        for (int x = 0; x < 100; ++x)
            QVERIFY2(qAbs(qGray(smooth.pixel(x, 37)) - 127) <= 40,
                     qPrintable(QString::number(smooth.pixel(x, 37), 16)));

        // The fast stretch copies a single stripe pixel, so each sample must be pure black or pure
        // white. The red fill's grey, about 87, would fail here if a pixel were left unwritten.
        QImage fast = Filled(QSize(100, 75), qRgb(255, 0, 0));
        SurfaceCopies::StretchFast(fast, fast.rect(), board, board.rect());
        for (const QPoint& p : {QPoint(0, 0), QPoint(50, 37), QPoint(99, 74)}) {
            const int grey = qGray(fast.pixel(p));
            QVERIFY2(grey == 0 || grey == 255, qPrintable(QString::number(fast.pixel(p), 16)));
        }
    }

    // A moderate reduction and an enlargement land exactly in the destination rectangle.
    void stretchesFillExactlyTheirRectangle_data() {
        QTest::addColumn<QSize>("srcSize");
        QTest::addColumn<bool>("smooth");
        QTest::newRow("smooth reduce") << QSize(150, 120) << true;
        QTest::newRow("smooth enlarge") << QSize(20, 10) << true;
        // Reducing 900 to 100 by 80 is more than eightfold in each direction.
        QTest::newRow("smooth strong reduce") << QSize(900, 900) << true;
        QTest::newRow("fast reduce") << QSize(150, 120) << false;
        QTest::newRow("fast enlarge") << QSize(20, 10) << false;
    }
    void stretchesFillExactlyTheirRectangle() {
        QFETCH(QSize, srcSize);
        QFETCH(bool, smooth);
        const QImage src = Filled(srcSize, qRgb(0, 200, 0));
        QImage dest = Filled(QSize(200, 200), qRgb(0, 0, 0));
        // The target spans x -20 to 79 and y 30 to 109, so its left 20 columns fall off the
        // surface.
        const QRect target(-20, 30, 100, 80);
        if (smooth)
            SurfaceCopies::StretchSmooth(dest, target, src, src.rect());
        else
            SurfaceCopies::StretchFast(dest, target, src, src.rect());
        // The corners and middle of the visible part must be exactly the source green, with no
        // mixing with the black outside. (80,70), (40,29) and (40,110) lie just right of, above
        // and below the target.
        for (const QPoint& p : {QPoint(0, 30), QPoint(79, 109), QPoint(40, 70)})
            QCOMPARE(dest.pixel(p), qRgb(0, 200, 0));
        for (const QPoint& p : {QPoint(80, 70), QPoint(40, 29), QPoint(40, 110)})
            QCOMPARE(dest.pixel(p), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(TestSurfaceCopies)
#include "tst_surfacecopies.moc"
