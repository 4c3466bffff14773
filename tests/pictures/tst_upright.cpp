// Photos stored on their side with an EXIF Orientation: every view shows them as the upright
// picture when asked to, and exactly as stored when not.
#include "jpeg/ExifOrientation.h"
#include "pictures/CellThumbnail.h"
#include "pictures/PictureOrientation.h"
#include "pictures/PictureProperties.h"
#include "pictures/PictureScaler.h"
#include "pictures/RotateJpeg.h"
#include "pictures/Thumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "pictures/UprightDecoder.h"
#include "player/BigPicForm.h"
#include "player/SlideRendering.h"
#include "support/Fakes.h"
#include "support/OrientedPictures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace OrientedPictures;

namespace {

// The screen area, 4:3, that the scaler and the renderer lay slides out in.
const QSize ScreenSize(200, 150);
// The side of the square thumbnails and strip cells used throughout.
const int ThumbSide = 100;

// The same picture three ways: stored for an orientation and tagged with it, the same
// stored pixels without a tag, and the upright picture itself.
struct Files {
    // The picture as it is meant to be seen. All paths are empty when write fails, which each test
    // checks through tagged.
    QImage upright;
    QString tagged;
    QString untagged;
    QString plainUpright;
};

// Draws a thumbnail into a square of the same 192 grey the cells use. rotate is set only by
// turnedThumbnailIsClockwiseAsSeen.
QImage Thumbnail(const QString& path, bool upright, bool rotate = false) {
    QImage target(ThumbSide, ThumbSide, QImage::Format_RGB32);
    target.fill(qRgb(0xC0, 0xC0, 0xC0));
    FakeDialogs dialogs;
    MakeThumbnail(path, target, ThumbSide, rotate, QStringLiteral(ORRISDECK_PROGRAM_DIR), dialogs,
                  upright);
    return target;
}

// Puts the measured difference into a failed check's message.
QString Why(double difference) {
    return QStringLiteral("mean difference %1").arg(difference);
}

} // namespace

// The temporary folder lives for the whole run. Every case writes its own numbered files into it.
class TestUpright : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts the cases written so far. It is bumped before use, so each stem and cache folder name
    // is new.
    int written_ = 0;

    // The three files of one case; with thumbnails, each carries an EXIF thumbnail of
    // inverted colours (so that a thumbnail made from it tells itself apart) laid out the
    // way its pixels are.
    Files write(int orientation, const QSize& size, bool thumbnails = false) {
        Files files;
        files.upright = Quarters(size);
        // The stem is the folder path plus the next count, so cases never overwrite each other's
        // files.
        const QString stem = dir_.filePath(QString::number(++written_));
        files.tagged = stem + QStringLiteral("-tagged.jpg");
        files.untagged = stem + QStringLiteral("-untagged.jpg");
        files.plainUpright = stem + QStringLiteral("-upright.jpg");
        const QImage stored = Stored(files.upright, orientation);
        // The thumbnail is a quarter of the size, so 640x480 gives 160x120.
        const QImage thumb = thumbnails ? Quarters(size / 4, true) : QImage();
        // The stored thumbnail is laid out for the orientation, the same way as the stored pixels.
        const QImage storedThumb = thumbnails ? Stored(thumb, orientation) : QImage();
        // tagged holds the stored pixels with the tag, and untagged the same pixels with 0 and no
        // tag. plainUpright holds the upright pixels with the upright thumbnail.
        const bool ok = WriteJpeg(files.tagged, stored, orientation, storedThumb) &&
                        WriteJpeg(files.untagged, stored, 0, storedThumb) &&
                        WriteJpeg(files.plainUpright, files.upright, 0, thumb);
        // If any write fails, every path is empty.
        return ok ? files : Files();
    }

    // Sixteen rows: every Orientation value from 1 to 8, each landscape and portrait.
    static void orientations() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        for (int value = 1; value <= 8; ++value) {
            QTest::addRow("%d landscape", value) << value << QSize(640, 480);
            QTest::addRow("%d portrait", value) << value << QSize(480, 640);
        }
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void slideSurface_data() { orientations(); }
    // With the tag obeyed, a tagged file must lay out and look like the upright file. With it
    // ignored, it must match the untagged file exactly.
    void slideSurface() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const Files files = write(orientation, size);
        QVERIFY(!files.tagged.isEmpty());
        FakeDialogs dialogs;

        PictureScaler expected(ScreenSize, dialogs);
        // The last argument turns obeying the tag on; here it has no effect, since plainUpright
        // has no tag.
        QVERIFY(expected.LoadandScalePic(files.plainUpright, false, true));
        PictureScaler shown(ScreenSize, dialogs);
        QVERIFY(shown.LoadandScalePic(files.tagged, false, true));
        // The pixel size reported is the size as seen, the upright size.
        QCOMPARE(shown.PixelSize(), size);
        QCOMPARE(shown.PhysicalSize(), expected.PhysicalSize());
        QCOMPARE(shown.PlacedRect(), expected.PlacedRect());
        QCOMPARE(shown.LoadedImage().size(), expected.LoadedImage().size());
        const double difference = MeanDifference(shown.Picture1(), expected.Picture1());
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));

        // Off: the tag is ignored, exactly as if the file had none.
        PictureScaler asStored(ScreenSize, dialogs);
        QVERIFY(asStored.LoadandScalePic(files.tagged, false, false));
        PictureScaler untagged(ScreenSize, dialogs);
        QVERIFY(untagged.LoadandScalePic(files.untagged, false, false));
        QCOMPARE(asStored.PlacedRect(), untagged.PlacedRect());
        QCOMPARE(asStored.Picture1(), untagged.Picture1());
        // Orientation 1 stores the picture upright, so only other values must look different when
        // shown as stored.
        if (orientation != 1)
            QVERIFY(MeanDifference(asStored.Picture1(), expected.Picture1()) > 5 * JpegTolerance);
        // No dialog may be raised on any path.
        QVERIFY(dialogs.shown.isEmpty());
    }

    // A photo with pixels twice as tall as wide, stored turned: its physical size turns too.
    void physicalSizeTurnsWithThePicture() {
        // 96 dots per inch across and 48 down make each pixel twice as tall as wide, so 800x400
        // pixels is physically square.
        QImage upright = Quarters(QSize(800, 400));
        upright.setDotsPerMeterX(qRound(96 / 0.0254));
        upright.setDotsPerMeterY(qRound(48 / 0.0254));
        QImage stored = Stored(upright, 6);
        // Turning the pixels swaps the two densities.
        stored.setDotsPerMeterX(upright.dotsPerMeterY());
        stored.setDotsPerMeterY(upright.dotsPerMeterX());
        const QString plain = dir_.filePath(QStringLiteral("tall-pixels.jpg"));
        const QString tagged = dir_.filePath(QStringLiteral("tall-pixels-6.jpg"));
        QVERIFY(WriteJpeg(plain, upright, 0));
        QVERIFY(WriteJpeg(tagged, stored, 6));

        FakeDialogs dialogs;
        PictureScaler expected(ScreenSize, dialogs);
        QVERIFY(expected.LoadandScalePic(plain, true, true));
        PictureScaler shown(ScreenSize, dialogs);
        QVERIFY(shown.LoadandScalePic(tagged, true, true));
        // A physically square picture on the 200x150 screen is 150 on a side, centred at x = (200
        // - 150) / 2 = 25.
        QCOMPARE(shown.PlacedRect(), QRectF(25, 0, 150, 150)); // physically square
        QCOMPARE(shown.PlacedRect(), expected.PlacedRect());
        const double difference = MeanDifference(shown.Picture1(), expected.Picture1());
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
    }

    void thumbnailFromPixels_data() { orientations(); }
    // Obeying the tag must match the upright file. Ignoring it must match the untagged file
    // exactly.
    void thumbnailFromPixels() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const Files files = write(orientation, size);
        QVERIFY(!files.tagged.isEmpty());
        const QImage expected = Thumbnail(files.plainUpright, true);
        const double difference = MeanDifference(Thumbnail(files.tagged, true), expected);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
        QCOMPARE(Thumbnail(files.tagged, false), Thumbnail(files.untagged, false));
    }

    void thumbnailFromExifThumbnail_data() { orientations(); }
    // Repeats the thumbnail checks with inverted EXIF thumbnails in the files.
    void thumbnailFromExifThumbnail() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const Files files = write(orientation, size, true);
        QVERIFY(!files.tagged.isEmpty());
        const QImage expected = Thumbnail(files.plainUpright, true);
        // Drawn from the stored thumbnail (inverted colours), not from the picture.
        QVERIFY(MeanDifference(expected, Thumbnail(write(1, size).plainUpright, true)) >
                5 * JpegTolerance);
        const double difference = MeanDifference(Thumbnail(files.tagged, true), expected);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
        QCOMPARE(Thumbnail(files.tagged, false), Thumbnail(files.untagged, false));
    }

    // The preview's picture: the reduced image, upright, and its size as seen.
    void previewImage_data() { orientations(); }
    // Loads at a third of the size and checks that the decoder reduces by half. The reported pixel
    // size and the tag stay as the file holds them.
    void previewImage() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const Files files = write(orientation, size);
        QVERIFY(!files.tagged.isEmpty());
        // For 640x480 the target is 213x160, while the decoded image is 320x240.
        const QSize target = size / 3;

        UprightDecoder decoder;
        const DecodedPicture expected = decoder.load(files.plainUpright, true, target);
        const DecodedPicture shown = decoder.load(files.tagged, true, target);
        QVERIFY(shown.ok());
        // The decoder reports the tag it obeyed.
        QCOMPARE(decoder.orientation(), orientation);
        QCOMPARE(shown.pixelSize, size);
        QCOMPARE(shown.image.size(), size / 2); // reduced, not decoded whole
        const double difference = MeanDifference(shown.image, expected.image);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));

        const DecodedPicture asStored = decoder.load(files.tagged, false, target);
        // When the tag is not obeyed, the decoder reports 1.
        QCOMPARE(decoder.orientation(), 1);
        QCOMPARE(asStored.image, decoder.load(files.untagged, false, target).image);
    }

    // The player's rendering, ahead of the show: the slide and the full picture for a zoom.
    void renderedSlide_data() { orientations(); }
    // The last field of each request sets whether the tag is obeyed. The upright file carries no
    // tag, so false gives its upright pixels.
    void renderedSlide() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const Files files = write(orientation, size);
        QVERIFY(!files.tagged.isEmpty());
        const RenderedSlide expected =
            RenderSlide({files.plainUpright, ScreenSize, true, true, false});
        const RenderedSlide shown = RenderSlide({files.tagged, ScreenSize, true, true, true});
        QVERIFY2(shown.ok(), qPrintable(shown.error));
        QCOMPARE(shown.pixelSize, size);
        QCOMPARE(shown.placedRect, expected.placedRect);
        double difference = MeanDifference(shown.surface, expected.surface);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
        // The full picture for a zoom keeps the whole upright size.
        QCOMPARE(shown.fullPicture.size(), size);
        difference = MeanDifference(shown.fullPicture, expected.fullPicture);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));

        // Shown as stored, a tagged file must render exactly like the untagged one.
        const RenderedSlide asStored = RenderSlide({files.tagged, ScreenSize, true, true, false});
        const RenderedSlide untagged = RenderSlide({files.untagged, ScreenSize, true, true, false});
        QCOMPARE(asStored.surface, untagged.surface);
        QCOMPARE(asStored.fullPicture, untagged.fullPicture);
    }

    // The strips' cells and the desktop's thumbnail cache, which holds pictures upright.
    void cellsAndTheSharedCache_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<bool>("cached"); // an entry is written and taken the next time
        QTest::newRow("mirrored photo, upright") << 5 << true << true;
        QTest::newRow("turned photo, as stored") << 6 << false << false;
        QTest::newRow("plain photo, as stored") << 1 << false << true;
    }
    void cellsAndTheSharedCache() {
        QFETCH(int, orientation);
        QFETCH(bool, upright);
        QFETCH(bool, cached);
        const Files files = write(orientation, QSize(640, 480));
        QVERIFY(!files.tagged.isEmpty());
        // Each case gets its own cache folder, named from the count of written cases.
        const ThumbnailCache cache(dir_.filePath(QStringLiteral("cache%1").arg(written_)));
        const QString program = QStringLiteral(ORRISDECK_PROGRAM_DIR);

        const CellThumbnail first =
            MakeCellThumbnail(files.tagged, ThumbSide, program, cache, upright);
        QVERIFY(!first.fromCache);
        // The expected cell is drawn directly, from the upright file or from the tagged file as
        // stored.
        const QImage expected = Thumbnail(upright ? files.plainUpright : files.tagged, upright);
        double difference = MeanDifference(first.image, expected);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));

        const qint64 mtime = QFileInfo(files.tagged).lastModified().toSecsSinceEpoch();
        // Reads the entry directly with the file's current time.
        const QImage entry = cache.read(files.tagged, mtime, ThumbnailCache::SizeClass::Normal);
        QCOMPARE(!entry.isNull(), cached);
        // The entry's shape must follow the upright picture's, landscape or portrait.
        if (cached) // kept upright, whatever the setting
            QCOMPARE(entry.width() > entry.height(),
                     files.upright.width() > files.upright.height());
        const CellThumbnail second =
            MakeCellThumbnail(files.tagged, ThumbSide, program, cache, upright);
        // The second call uses the entry only in the rows that keep one.
        QCOMPARE(second.fromCache, cached);
        difference = MeanDifference(second.image, expected);
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
    }

    // An upright entry in the shared cache is not used for a photo shown as stored.
    void uprightEntryNotUsedAsStored() {
        // Orientation 6 with a landscape 640x480 upright picture, so the stored pixels are
        // portrait.
        const Files files = write(6, QSize(640, 480));
        QVERIFY(!files.tagged.isEmpty());
        const ThumbnailCache cache(dir_.filePath(QStringLiteral("shared")));
        const QString program = QStringLiteral(ORRISDECK_PROGRAM_DIR);
        // Shown upright first, which writes an upright entry.
        QVERIFY(!MakeCellThumbnail(files.tagged, ThumbSide, program, cache, true).image.isNull());
        const CellThumbnail asStored =
            MakeCellThumbnail(files.tagged, ThumbSide, program, cache, false);
        QVERIFY(!asStored.fromCache);
        // Shown as stored, the cell must equal the direct drawing of the stored pixels exactly.
        QCOMPARE(asStored.image, Thumbnail(files.tagged, false));
    }

    // Another program's entry may hold the picture upright with its stored size recorded.
    void entryWithTheStoredSizeRecorded() {
        // The upright picture is 480x640. For orientation 6 the stored pixels are 640x480, the
        // size recorded with the entry below.
        const Files files = write(6, QSize(480, 640));
        QVERIFY(!files.tagged.isEmpty());
        const ThumbnailCache cache(dir_.filePath(QStringLiteral("elsewhere")));
        const qint64 mtime = QFileInfo(files.tagged).lastModified().toSecsSinceEpoch();
        // Writes an upright 96x128 entry that records the stored size, 640x480.
        QVERIFY(cache.write(files.tagged, mtime, ThumbnailCache::SizeClass::Normal,
                            files.upright.scaled(96, 128), QSize(640, 480)));
        const CellThumbnail cell = MakeCellThumbnail(
            files.tagged, ThumbSide, QStringLiteral(ORRISDECK_PROGRAM_DIR), cache, true);
        // Such an entry must be taken and give the upright cell.
        QVERIFY(cell.fromCache);
        const double difference = MeanDifference(cell.image, Thumbnail(files.plainUpright, true));
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
    }

    // The preview window lays the photo out as seen and shows it upright.
    void previewWindow_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("upright");
        for (const int value : {1, 5, 6, 8}) {
            QTest::addRow("%d upright", value) << value << true;
            QTest::addRow("%d as stored", value) << value << false;
        }
    }
    void previewWindow() {
        QFETCH(int, orientation);
        QFETCH(bool, upright);
        const Files files = write(orientation, QSize(480, 640));
        QVERIFY(!files.tagged.isEmpty());
        // What the preview shows of a file without a tag: upright, or the stored pixels.
        BigPicForm expected;
        // The expected view uses a file without a tag: the upright one when obeying, the untagged
        // one otherwise.
        expected.ShowPicture(upright ? files.plainUpright : files.untagged, true, 600, upright);
        BigPicForm shown;
        shown.ShowPicture(files.tagged, true, 600, upright);
        QCOMPARE(shown.placement(), expected.placement());
        // The upright picture is portrait. It shows taller than wide when obeyed, and when not
        // obeyed for orientations whose stored pixels keep that shape.
        QCOMPARE(shown.placement().width() < shown.placement().height(),
                 upright || !ExifOrientation::SwapsSides(orientation));
        // Both widgets are grabbed and converted to one format before comparing.
        const double difference =
            MeanDifference(shown.grab().toImage().convertToFormat(QImage::Format_RGB32),
                           expected.grab().toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
    }

    // The rotate button turns the picture a quarter turn clockwise as the user sees it.
    void turnIsClockwiseAsSeen_data() {
        // Each orientation is tried landscape, portrait, as stored, and with sides that are not
        // whole blocks.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("upright");
        for (int value = 1; value <= 8; ++value) {
            QTest::addRow("%d landscape", value) << value << QSize(320, 240) << true;
            QTest::addRow("%d portrait", value) << value << QSize(240, 320) << true;
            QTest::addRow("%d as stored", value) << value << QSize(320, 240) << false;
            // Sides that are not whole blocks: decoded, turned and encoded again.
            QTest::addRow("%d re-encoded", value) << value << QSize(324, 236) << true;
        }
    }
    void turnIsClockwiseAsSeen() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(bool, upright);
        const Files files = write(orientation, size);
        QVERIFY(!files.tagged.isEmpty());
        FakeDialogs dialogs;
        // Queues a Yes for the one question the re-encoding path asks.
        dialogs.answers << Dialogs::Answer::Yes;
        RotateJPEG(files.tagged, dialogs, upright);
        // 320 and 240 are multiples of 16. 324 leaves 4 over, so that row re-encodes and asks its
        // question.
        const bool wholeBlocks = size.width() % 16 == 0 && size.height() % 16 == 0;
        QCOMPARE(dialogs.shown.size(), wholeBlocks ? 0 : 1); // the quality question alone

        // The tag stays as it was; the turn is made in the pixels.
        QCOMPARE(PictureOrientation::FromFile(files.tagged), orientation); // the tag is kept
        UprightDecoder decoder;
        const DecodedPicture turned = decoder.load(files.tagged, upright);
        QVERIFY(turned.ok());
        // What the user saw before the turn: the upright picture, or the stored pixels when the
        // tag is ignored.
        const QImage seenBefore = upright ? files.upright : Stored(files.upright, orientation);
        const double difference = MeanDifference(turned.image, TurnedClockwise(seenBefore));
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
    }

    // The picture's property list tells what the file holds, not what is shown.
    void propertyListKeepsStoredValues_data() {
        // Each row gives an orientation and the text its Orientation row must show.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("orientationRow");
        QTest::newRow("6") << 6 << "Portrait";
        QTest::newRow("8") << 8 << "Landscape";
        QTest::newRow("5") << 5 << "Landscape";
    }
    void propertyListKeepsStoredValues() {
        QFETCH(int, orientation);
        QFETCH(QString, orientationRow);
        const Files files = write(orientation, QSize(480, 640));
        QVERIFY(!files.tagged.isEmpty());
        FakeDialogs dialogs;
        // The C locale keeps the number formatting fixed.
        const PropertyListing listing = ShowPictureProperties(files.tagged, dialogs, QLocale::c());
        QVERIFY(listing.listed);
        QVERIFY(!listing.rows.isEmpty());
        QCOMPARE(listing.rows.first().label, QStringLiteral("Image size"));
        // For all three rows the file stores 640x480 pixels. That size is listed, not the 480x640
        // seen.
        QCOMPARE(listing.rows.first().value, QStringLiteral("640 x 480 pixels"));
        QCOMPARE(listing.rows.last().label, QStringLiteral("Orientation"));
        QCOMPARE(listing.rows.last().value, orientationRow);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // The rotate button's thumbnail shows the same turn before the file is touched.
    void turnedThumbnailIsClockwiseAsSeen_data() { orientations(); }
    // The turned thumbnail of the tagged file must match a plain file already turned clockwise
    // from the upright picture.
    void turnedThumbnailIsClockwiseAsSeen() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const Files files = write(orientation, size);
        QVERIFY(!files.tagged.isEmpty());
        // Bumping the count keeps this file's name apart from the case's own files.
        const QString turned = dir_.filePath(QStringLiteral("turned-%1.jpg").arg(++written_));
        QVERIFY(WriteJpeg(turned, TurnedClockwise(files.upright), 0));
        const double difference =
            MeanDifference(Thumbnail(files.tagged, true, true), Thumbnail(turned, true));
        QVERIFY2(difference < JpegTolerance, qPrintable(Why(difference)));
    }
};

// Runs with a full application object, which the preview window's widgets need.
QTEST_MAIN(TestUpright)
#include "tst_upright.moc"
