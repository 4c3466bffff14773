// Photos of every type that records a turn, stored on their side: the slide, the preview's
// decoder, the strip cell and the thumbnail show them upright when asked to, and exactly as
// stored when not. A HEIF or AVIF file records the turn in its container and in its EXIF
// too; it is applied once.
#include "pictures/CellThumbnail.h"
#include "pictures/Thumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "pictures/UprightDecoder.h"
#include "player/SlideRendering.h"
#include "support/Fakes.h"
#include "support/HeifFiles.h"
#include "support/OrientedPictures.h"
#include "support/PictureTypeFiles.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace OrientedPictures;
using namespace PictureTypeFiles;

namespace {

const QSize ScreenSize(200, 150);
const int ThumbSide = 100;
const QString Program = QStringLiteral(ORRISDECK_PROGRAM_DIR);

QImage Thumbnail(const QString& path, bool upright) {
    QImage target(ThumbSide, ThumbSide, QImage::Format_RGB32);
    target.fill(qRgb(0xC0, 0xC0, 0xC0));
    FakeDialogs dialogs;
    MakeThumbnail(path, target, ThumbSide, false, Program, dialogs, upright);
    return target;
}

QString Why(double difference) {
    return QStringLiteral("mean difference %1").arg(difference);
}

} // namespace

class TestUprightTypes : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void shownUprightOrAsStored_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("upright");
        for (const char* type : {"png", "webp", "tiff", "heic", "avif"}) {
            QTest::addRow("%s upright", type) << QString(type) << true;
            QTest::addRow("%s as stored", type) << QString(type) << false;
        }
    }

    void shownUprightOrAsStored() {
        QFETCH(QString, type);
        QFETCH(bool, upright);
        const QImage seen = Quarters(QSize(160, 120));
        const QImage stored = Stored(seen, 6);
        QByteArray bytes;
        if (type == "png") {
            bytes = WithPngChunk(Encode(stored, "png"), "eXIf", TiffWithOrientation(6));
        } else if (type == "webp" || type == "tiff") {
            bytes = WithExif(Encode(stored, type.toLatin1().constData(), 100),
                             {{"Exif.Image.Orientation", "6"}});
        } else {
            HeifFile heif;
            heif.format = type == "heic" ? heif_compression_HEVC : heif_compression_AV1;
            heif.orientation = heif_orientation_rotate_90_cw;
            heif.exif = TiffWithOrientation(6);
            // A thumbnail in inverted colours, of the cell's size: the strip takes it.
            heif.thumbnailSide = 128;
            heif.thumbnailPicture = Stored(Quarters(seen.size(), true), 6);
            bytes = heif.encode(stored);
            if (bytes.isEmpty())
                QSKIP("libheif has no encoder for this format here");
        }
        const QString path = dir_.filePath(QStringLiteral("%1-%2.%3").arg(upright).arg(type, type));
        QVERIFY(WriteBytes(path, bytes));
        const QImage expected = upright ? seen : stored;
        const bool heif = type == "heic" || type == "avif";
        const QImage inverted = Quarters(seen.size(), true);
        const QImage expectedCell = heif ? (upright ? inverted : Stored(inverted, 6)) : expected;
        // Lossy HEIF and AVIF coding leaves a few units; a wrong turn, dozens.
        const auto near = [&](const QImage& a, const QImage& b) {
            const double difference = MeanDifference(a, b);
            return difference < JpegTolerance ? QString() : Why(difference);
        };

        UprightDecoder decoder;
        const DecodedPicture picture = decoder.load(path, upright);
        QVERIFY2(picture.ok(), qPrintable(picture.error));
        QCOMPARE(picture.pixelSize, expected.size());
        QCOMPARE(near(picture.image, expected), QString());

        const RenderedSlide slide = RenderSlide({path, ScreenSize, true, true, upright});
        QVERIFY2(slide.ok(), qPrintable(slide.error));
        QCOMPARE(slide.pixelSize, expected.size());
        QCOMPARE(near(slide.fullPicture, expected), QString());

        // Thumbnails against those of a plain PNG of the picture expected; the cells of HEIF
        // and AVIF files come from their embedded thumbnail.
        const QString plain =
            dir_.filePath(QStringLiteral("%1-%2-plain.png").arg(upright).arg(type));
        QVERIFY(expected.save(plain));
        QCOMPARE(near(Thumbnail(path, upright), Thumbnail(plain, upright)), QString());
        const QString plainCell =
            dir_.filePath(QStringLiteral("%1-%2-cell.png").arg(upright).arg(type));
        QVERIFY(expectedCell.save(plainCell));
        QTemporaryDir cacheRoot;
        const ThumbnailCache cache(cacheRoot.path());
        const QImage cell = MakeCellThumbnail(path, ThumbSide, Program, cache, upright).image;
        QCOMPARE(near(cell, MakeCellThumbnail(plainCell, ThumbSide, Program, cache, upright).image),
                 QString());
        // Made again: upright, from the shared cache where it was put (shown as stored, the
        // cache is passed by); the same either way.
        const CellThumbnail again = MakeCellThumbnail(path, ThumbSide, Program, cache, upright);
        QCOMPARE(again.fromCache, upright);
        QCOMPARE(near(again.image, cell), QString());
    }
};

QTEST_MAIN(TestUprightTypes)
#include "tst_uprighttypes.moc"
