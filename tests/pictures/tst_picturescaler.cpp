/*
 * Tests PictureScaler, which loads a picture file and draws it onto a surface of fixed screen
 * size, either fitted inside the screen or filling it, with black around the picture. Each test
 * saves generated solid-colour pictures into a temporary folder and runs LoadandScalePic with a
 * FakeDialogs object that collects messages. It then checks PixelSize, the fractional PlacedRect
 * and its Rounded integer form, the loaded image, and sample pixels of the Picture1 surface.
 * Panorama-named files keep extra width, and a failed load shows one dialog while the earlier
 * surface stays.
 */
#include "pictures/PictureScaler.h"
#include "support/Fakes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor Red(220, 20, 20);
const QColor Blue(20, 20, 220);

// A tolerance of 40 per channel lets a colour still match after lossy saving at quality 20.
bool IsColour(QRgb pixel, const QColor& colour) {
    return qAbs(qRed(pixel) - colour.red()) <= 40 && qAbs(qGreen(pixel) - colour.green()) <= 40 &&
           qAbs(qBlue(pixel) - colour.blue()) <= 40;
}

// Near-black is what the surface shows outside the drawn picture.
bool IsBlack(QRgb pixel) {
    return qRed(pixel) < 10 && qGreen(pixel) < 10 && qBlue(pixel) < 10;
}

QString PixelText(const QImage& image, int x, int y) {
    // Prints the position and the pixel as hexadecimal for failure messages.
    return QStringLiteral("(%1,%2) = %3").arg(x).arg(y).arg(image.pixel(x, y), 8, 16);
}

} // namespace

class TestPictureScaler : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A solid red picture; dpiY differing from 96 makes its physical shape differ from its
    // pixel shape.
    QString makePicture(const QString& name, const QSize& size, double dpiY = 96,
                        const QColor& colour = Red) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // 96 / 0.0254 ≈ 3780 dots per metre is 96 dpi. A dpiY of 48 halves the vertical density,
        // so each pixel is twice as tall as it is wide.
        image.setDotsPerMeterX(qRound(96 / 0.0254));
        image.setDotsPerMeterY(qRound(dpiY / 0.0254));
        const QString path = dir.filePath(name);
        // A null format lets the file suffix pick the encoder, jpg or bmp, and the quality of 20
        // applies to JPEG.
        image.save(path, nullptr, 20);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void placesThePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("dpiY");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QRectF>("placed");
        QTest::addColumn<QRect>("drawn");

        // Rows trace the 1024 x 768 surface. A 600 x 800 picture is scaled by 768/800 = 0.96 to
        // 576 x 768 and centred at x = (1024 - 576) / 2 = 224. A 3000 x 2000 picture fitted to the
        // width becomes 1024 x 682.67 at y = 42.67, drawn as 683 rows starting at row 43.
        const double third = 2.0 / 3.0;
        QTest::newRow("portrait taller than the screen")
            << "p1.jpg" << QSize(600, 800) << 96.0 << false << QRectF(224, 0, 576, 768)
            << QRect(224, 0, 576, 768);
        QTest::newRow("portrait as tall as the screen")
            << "p2.jpg" << QSize(576, 768) << 96.0 << false << QRectF(224, 0, 576, 768)
            << QRect(224, 0, 576, 768);
        QTest::newRow("small landscape centred")
            << "l1.jpg" << QSize(800, 600) << 96.0 << false << QRectF(112, 84, 800, 600)
            << QRect(112, 84, 800, 600);
        // Centring 1003 x 601 gives halves of 10.5 and 83.5, which round to the even values 10 and
        // 84.
        QTest::newRow("odd sizes centred: halves round to even")
            << "l4.jpg" << QSize(1003, 601) << 96.0 << false << QRectF(10.5, 83.5, 1003, 601)
            << QRect(10, 84, 1003, 601);
        QTest::newRow("landscape fitted to the width")
            << "l2.jpg" << QSize(2048, 1536) << 96.0 << false << QRectF(0, 0, 1024, 768)
            << QRect(0, 0, 1024, 768);
        QTest::newRow("3:2 landscape fitted to the width")
            << "l3.jpg" << QSize(3000, 2000) << 96.0 << false
            << QRectF(0, 42 + third, 1024, 682 + third) << QRect(0, 43, 1024, 683);
        // A 1000 x 1000 picture is narrower than 1024, so it keeps its size and hangs (768 - 1000)
        // / 2 = -116 rows over the top and bottom.
        QTest::newRow("square narrower than the screen")
            << "sq.jpg" << QSize(1000, 1000) << 96.0 << false << QRectF(12, -116, 1000, 1000)
            << QRect(12, -116, 1000, 1000);
        // Fill scales to the screen height: 3000 x 2000 goes by 768/2000 to 1152 x 768 at x = -64,
        // and a 400 x 300 picture is enlarged to the whole 1024 x 768.
        QTest::newRow("fill: 3:2 fitted to the height")
            << "f1.jpg" << QSize(3000, 2000) << 96.0 << true << QRectF(-64, 0, 1152, 768)
            << QRect(-64, 0, 1152, 768);
        QTest::newRow("fill: small picture enlarged")
            << "f2.jpg" << QSize(400, 300) << 96.0 << true << QRectF(0, 0, 1024, 768)
            << QRect(0, 0, 1024, 768);
        QTest::newRow("bitmap centred") << "b1.bmp" << QSize(800, 600) << 96.0 << false
                                        << QRectF(112, 84, 800, 600) << QRect(112, 84, 800, 600);
        // Pixels twice as tall as wide: 2048 x 1024 pixels are physically square.
        QTest::newRow("tall pixels fitted to the width")
            << "d1.jpg" << QSize(2048, 1024) << 48.0 << false << QRectF(0, -128, 1024, 1024)
            << QRect(0, -128, 1024, 1024);
        // With pixels twice as tall, 800 x 400 is physically square, so fill gives 768 x 768
        // centred at x = (1024 - 768) / 2 = 128.
        QTest::newRow("tall pixels filling the screen")
            << "d2.jpg" << QSize(800, 400) << 48.0 << true << QRectF(128, 0, 768, 768)
            << QRect(128, 0, 768, 768);
    }
    void placesThePicture() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(double, dpiY);
        QFETCH(bool, fill);
        QFETCH(QRectF, placed);
        QFETCH(QRect, drawn);
        const QString path = makePicture(name, size, dpiY);

        FakeDialogs dialogs;
        PictureScaler scaler(QSize(1024, 768), dialogs);
        QVERIFY(scaler.LoadandScalePic(path, fill));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('\n')));
        QCOMPARE(scaler.PixelSize(), size);
        // PlacedRect holds fractions such as 2/3, so each edge is compared within a small
        // tolerance.
        QVERIFY2(qAbs(scaler.PlacedRect().x() - placed.x()) < 1e-6 &&
                     qAbs(scaler.PlacedRect().y() - placed.y()) < 1e-6 &&
                     qAbs(scaler.PlacedRect().width() - placed.width()) < 1e-6 &&
                     qAbs(scaler.PlacedRect().height() - placed.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(scaler.PlacedRect().x())
                                .arg(scaler.PlacedRect().y())
                                .arg(scaler.PlacedRect().width())
                                .arg(scaler.PlacedRect().height())));
        QCOMPARE(PictureScaler::Rounded(scaler.PlacedRect()), drawn);

        // The picture covers exactly the drawn rectangle: each edge row and column inside it
        // is red, the ones just outside (where on the surface) black.
        const QImage& surface = scaler.Picture1();
        QCOMPARE(surface.size(), QSize(1024, 768));
        QCOMPARE(surface.format(), QImage::Format_RGB32);
        // Only the part of the drawn rectangle on the surface is sampled, because rows such as the
        // square hang off it. Outside points that fall off the surface are skipped for the same
        // reason.
        const QRect visible = drawn.intersected(surface.rect());
        const QPoint centre = visible.center();
        QVERIFY2(IsColour(surface.pixel(centre), Red),
                 qPrintable(PixelText(surface, centre.x(), centre.y())));
        const QList<QPoint> inside = {{visible.left(), centre.y()},
                                      {visible.right(), centre.y()},
                                      {centre.x(), visible.top()},
                                      {centre.x(), visible.bottom()}};
        for (const QPoint& p : inside)
            QVERIFY2(IsColour(surface.pixel(p), Red), qPrintable(PixelText(surface, p.x(), p.y())));
        const QList<QPoint> outside = {{drawn.left() - 1, centre.y()},
                                       {drawn.right() + 1, centre.y()},
                                       {centre.x(), drawn.top() - 1},
                                       {centre.x(), drawn.bottom() + 1}};
        for (const QPoint& p : outside) {
            if (surface.rect().contains(p))
                QVERIFY2(IsBlack(surface.pixel(p)), qPrintable(PixelText(surface, p.x(), p.y())));
        }
        // The loaded picture is never smaller than it is drawn.
        QVERIFY(scaler.LoadedImage().width() >= qMin(drawn.width(), size.width()));
        QVERIFY(scaler.LoadedImage().height() >= qMin(drawn.height(), size.height()));
    }

    // A panorama name with fill set keeps all 4000 x 600 pixels. The placed rectangle is the
    // screen width by the picture's own height, its top is computed from the fitted height, and
    // the surface shows red down to row 599 and black from row 600.
    void panoramaKeepsItsOwnSize() {
        const QString path = makePicture("panorama_lake.jpg", QSize(4000, 600));
        FakeDialogs dialogs;
        PictureScaler scaler(QSize(1024, 768), dialogs);
        QVERIFY(scaler.LoadandScalePic(path, true));
        QCOMPARE(scaler.LoadedImage().size(), QSize(4000, 600));
        QCOMPARE(scaler.PlacedRect().width(), 1024.0);
        QCOMPARE(scaler.PlacedRect().height(), 600.0);
        // top = (768 - 600 * 1024 / 4000) / 2
        QCOMPARE(scaler.PlacedRect().top(), (768 - 153.6) / 2);
        const QImage& surface = scaler.Picture1();
        QVERIFY(IsColour(surface.pixel(0, 0), Red));
        QVERIFY(IsColour(surface.pixel(1023, 599), Red));
        QVERIFY(IsBlack(surface.pixel(0, 600)));
        QVERIFY(IsBlack(surface.pixel(1023, 767)));
    }

    void panoramaTallerThanTheScreenIsBroughtDownToIt_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("panned");
        QTest::newRow("lower than the screen")
            << QSize(3000, 600) << QSize(1920, 1080) << QSize(3000, 600);
        QTest::newRow("as tall as the screen")
            << QSize(3000, 768) << QSize(1024, 768) << QSize(3000, 768);
        QTest::newRow("6000 x 1500 at 1080")
            << QSize(6000, 1500) << QSize(1920, 1080) << QSize(4320, 1080);
        QTest::newRow("6000 x 1500 at 768")
            << QSize(6000, 1500) << QSize(1024, 768) << QSize(3072, 768);
        QTest::newRow("phone panorama")
            << QSize(16000, 3000) << QSize(1920, 1080) << QSize(5760, 1080);
    }

    // The whole height is seen: the blue band at the foot of the picture is on the screen.
    void panoramaTallerThanTheScreenIsBroughtDownToIt() {
        QFETCH(QSize, picture);
        QFETCH(QSize, screen);
        QFETCH(QSize, panned);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Red);
        // The bottom tenth is painted blue so the checks can see that the foot of the picture
        // survived the scaling.
        const int band = picture.height() / 10;
        for (int y = picture.height() - band; y < picture.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), picture.width(),
                        qRgb(0, 0, 255));
        const QString path = dir.filePath(
            QStringLiteral("panorama_%1x%2.jpg").arg(picture.width()).arg(picture.height()));
        QVERIFY(image.save(path, "JPEG", 90));

        FakeDialogs dialogs;
        PictureScaler scaler(screen, dialogs);
        QVERIFY(scaler.LoadandScalePic(path, false));
        QCOMPARE(scaler.LoadedImage().size(), panned);
        const QImage& loaded = scaler.LoadedImage();
        // Samples sit two rows in from the edge so that compression blur at the border cannot
        // decide the result.
        QVERIFY(qBlue(loaded.pixel(loaded.width() / 2, loaded.height() - 2)) > 200);
        QVERIFY(IsColour(loaded.pixel(loaded.width() / 2, 2), Red));
        // On the surface, the foot lies at the lower of the panned height and the screen height.
        const int bottom = std::min(panned.height(), screen.height()) - 2;
        QVERIFY(qBlue(scaler.Picture1().pixel(screen.width() / 2, bottom)) > 200);
    }

    // A failing picture reports and leaves the surface and rectangle as the last good one.
    void reportsFailureAndKeepsTheLastPicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.jpg" << QByteArray() << "Cannot open the file";
        // An empty QByteArray literal writes a zero-byte file, and only the start of its reason is
        // checked.
        QTest::newRow("empty") << "empty.jpg" << QByteArray("") << "The file";
        QTest::newRow("corrupt") << "corrupt.bmp" << QByteArray(3000, '\x11')
                                 << "The picture cannot be read";
        QTest::newRow("jpeg header only")
            << "header.jpg" << QByteArray("\xFF\xD8\xFF\xDB\x00\x43", 6)
            << "The picture's size cannot be read";
    }
    void reportsFailureAndKeepsTheLastPicture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString good = makePicture("good.jpg", QSize(800, 600));
        const QString bad = dir.filePath(name);
        // Nothing is written for the missing row, so that path does not exist.
        if (name != QLatin1String("missing.jpg")) {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        FakeDialogs dialogs;
        PictureScaler scaler(QSize(1024, 768), dialogs);
        QVERIFY(scaler.LoadandScalePic(good, false));
        // copy() takes a deep copy, so the later comparison uses the earlier pixels even if the
        // surface's buffer is reused.
        const QImage before = scaler.Picture1().copy();
        QVERIFY(!scaler.LoadandScalePic(bad, false));
        QCOMPARE(dialogs.shown.size(), 1);
        const QString text = dialogs.shown.first().text;
        // The reason follows the fixed prefix with no separator, and only the start of the text is
        // checked.
        QVERIFY2(text.startsWith(QLatin1String("ERROR in subroutine:- LoadandScalePic") + reason),
                 qPrintable(text));
        QCOMPARE(dialogs.shown.first().buttons, Dialogs::Buttons::Ok);
        // 112, 84 is the 800 x 600 good picture centred on 1024 x 768, so the failed load left the
        // earlier rectangle in place; the loaded image, however, is cleared.
        QCOMPARE(scaler.PlacedRect(), QRectF(112, 84, 800, 600));
        QCOMPARE(scaler.Picture1(), before);
        QVERIFY(scaler.LoadedImage().isNull());
    }

    // One scaler renders slide after slide: nothing of the previous picture stays behind.
    void nextPictureReplacesThePrevious() {
        // The wide blue picture fills the surface, so pixel (5,5) turning black shows the surface
        // is cleared before the next picture. The 400 x 300 picture then centres at (1024 - 400) /
        // 2 = 312 and (768 - 300) / 2 = 234.
        const QString wide = makePicture("wide.jpg", QSize(2048, 1536), 96, Blue);
        const QString small = makePicture("small.jpg", QSize(400, 300));
        FakeDialogs dialogs;
        PictureScaler scaler(QSize(1024, 768), dialogs);
        QVERIFY(scaler.LoadandScalePic(wide, false));
        QVERIFY(IsColour(scaler.Picture1().pixel(5, 5), Blue));
        QVERIFY(scaler.LoadandScalePic(small, false));
        QVERIFY(IsBlack(scaler.Picture1().pixel(5, 5)));
        QVERIFY(IsColour(scaler.Picture1().pixel(512, 384), Red));
        QCOMPARE(scaler.PlacedRect(), QRectF(312, 234, 400, 300));
    }
};

QTEST_MAIN(TestPictureScaler)
#include "tst_picturescaler.moc"
