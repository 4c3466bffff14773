// The strip widget over its models: cells made off the window's thread, stale work dropped,
// slots inserted and removed without remaking the others, tooltips and drops.
#include "document/Slideshow.h"
#include "editor/StripModel.h"
#include "editor/ThumbnailLoader.h"
#include "editor/ThumbnailStrip.h"
#include "pictures/CellThumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "support/HeifFiles.h"
#include "support/NoisePicture.h"
#include "support/PictureTypeFiles.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <sys/stat.h>

namespace {

constexpr int Cell = 126;
constexpr double Thumb = 119.625;

// A folder of small pictures, each of its own colour.
QStringList MakePictures(const QString& folder, int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 255, 200));
        const QString path = QStringLiteral("%1/p%2.jpg").arg(folder).arg(i);
        if (!image.save(path, "jpg"))
            return {};
        paths << path;
    }
    return paths;
}

bool AllMade(StripModel& model, int from, int to) {
    for (int i = from; i < to; ++i)
        if (!model.path(i).isEmpty() && model.cell(i).picture.isNull())
            return false;
    return true;
}

} // namespace

class TestThumbnailStrip : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cellsInViewAreMadeAsMakeCellThumbnailDraws();
    void waitingCellsShowTheyAreBusy();
    void heldLoaderMakesCellsOnceReleased_data();
    void heldLoaderMakesCellsOnceReleased();
    void scrolledOutRequestsAreDropped();
    void wheelScrollsSideways();
    void refilledStripIgnoresEarlierResults();
    void insertAndRemoveMoveOnlyTheShiftedCells();
    void listChangedBehindTheModelIsFollowed();
    void invalidatedPictureIsMadeAgain();
    void tooltipIsTheCaptionUnderThePointer();
    void badFilesSayWhy_data();
    void badFilesSayWhy();
    void dropsReportColumnAndSlot();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ThumbnailLoader> loader_;
    QStringList pictures_;
};

void TestThumbnailStrip::init() {
    loader_.reset(); // waits for its workers before their folder goes
    dir_ = std::make_unique<QTemporaryDir>();
    loader_ = std::make_unique<ThumbnailLoader>(QStringLiteral(ORRISDECK_PROGRAM_DIR), Thumb,
                                                ThumbnailCache(dir_->filePath("cache")));
    pictures_ = MakePictures(dir_->path(), 40);
    QCOMPARE(pictures_.size(), 40);
}

void TestThumbnailStrip::cellsInViewAreMadeAsMakeCellThumbnailDraws() {
    SourceStripModel model;
    model.setSourceList(pictures_.mid(0, 3) + QStringList{QString()});
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    QTRY_VERIFY(AllMade(model, 0, 4));
    const ThumbnailCache none{QString()};
    QCOMPARE(model.cell(1).picture,
             MakeCellThumbnail(pictures_[1], Thumb, ORRISDECK_PROGRAM_DIR, none).image);
    // The empty entry is never asked for.
    QVERIFY(model.cell(3).picture.isNull());
    QCOMPARE(model.cell(3).ticket, 0u);
}

// A cell whose picture is on its way is not a plain grey square: it shows that the strip is
// at work, until its picture comes.
void TestThumbnailStrip::waitingCellsShowTheyAreBusy() {
    SourceStripModel model;
    model.setSourceList(pictures_.mid(0, 2));
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    QVERIFY(model.cell(0).ticket != 0); // results come through the event loop
    const QPoint middle(Cell / 2, Cell / 2);
    const QColor grey(192, 192, 192);
    QVERIFY(strip.viewport()->grab().toImage().pixelColor(middle) != grey);
    const QImage plainGrey = strip.viewport()->grab().toImage().copy(3 * Cell, 0, Cell, Cell);
    QTRY_VERIFY(AllMade(model, 0, 2));
    const QImage made = strip.viewport()->grab().toImage();
    const QRgb shown = made.pixel(middle); // the first picture: red (200, 0, 0)
    QVERIFY2(qRed(shown) > 150 && qGreen(shown) < 60 && qBlue(shown) < 60,
             qPrintable(QColor(shown).name()));
    // An empty column beyond the list is never busy.
    QCOMPARE(made.copy(3 * Cell, 0, Cell, Cell), plainGrey);
}

void TestThumbnailStrip::heldLoaderMakesCellsOnceReleased_data() {
    QTest::addColumn<bool>("heldBeforeAsking");
    QTest::newRow("held before the cells are asked for") << true;
    QTest::newRow("held while they are on their way") << false;
}

// While a show runs the loader begins no cell; none asked for meanwhile is lost.
void TestThumbnailStrip::heldLoaderMakesCellsOnceReleased() {
    QFETCH(bool, heldBeforeAsking);
    SourceStripModel model;
    model.setSourceList(pictures_.mid(0, 6));
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    if (heldBeforeAsking)
        loader_->setHeld(true);
    strip.show();
    QVERIFY(model.cell(5).ticket != 0);
    loader_->setHeld(true);
    loader_->waitForDone();
    QCoreApplication::processEvents();
    if (heldBeforeAsking)
        for (int column = 0; column < 6; ++column)
            QVERIFY(model.cell(column).picture.isNull());
    loader_->setHeld(false);
    QTRY_VERIFY(AllMade(model, 0, 6));
}

void TestThumbnailStrip::scrolledOutRequestsAreDropped() {
    SourceStripModel model;
    model.setSourceList(pictures_);
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    // The first view and the next are asked for; everything after waits.
    QVERIFY(model.cell(0).ticket != 0 || !model.cell(0).picture.isNull());
    QCOMPARE(model.cell(20).ticket, 0u);

    strip.scrollToColumn(30);
    QCOMPARE(strip.firstVisibleColumn(), 30);
    for (int column = 0; column < 16; ++column)
        QVERIFY2(model.cell(column).ticket == 0, qPrintable(QString::number(column)));
    QTRY_VERIFY(AllMade(model, 30, 38));
    loader_->waitForDone();
    QCoreApplication::processEvents();
    // Cells still out of view stay without pictures unless they were finished before the
    // scroll; none waits any longer.
    for (int column = 8; column < 16; ++column)
        QCOMPARE(model.cell(column).ticket, 0u);
}

// A notch of the wheel moves the strip a column, down or right onwards; a touchpad's
// smaller steps add up to whole columns.
void TestThumbnailStrip::wheelScrollsSideways() {
    SourceStripModel model;
    model.setSourceList(pictures_);
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    const QPointF at(Cell, Cell / 2);
    auto turn = [&](QPoint angle) {
        QWheelEvent wheel(at, strip.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip.viewport(), &wheel);
    };
    turn(QPoint(0, -3 * 120));
    QCOMPARE(strip.firstVisibleColumn(), 3);
    turn(QPoint(0, 120));
    QCOMPARE(strip.firstVisibleColumn(), 2);
    turn(QPoint(-60, 0));
    QCOMPARE(strip.firstVisibleColumn(), 2);
    turn(QPoint(-60, 0));
    QCOMPARE(strip.firstVisibleColumn(), 3);
}

void TestThumbnailStrip::refilledStripIgnoresEarlierResults() {
    SourceStripModel model;
    model.setSourceList(pictures_.mid(0, 8));
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    const int firstFill = model.generation();
    // Refilled with other pictures before the first results are handed over.
    model.setSourceList(pictures_.mid(20, 8));
    QVERIFY(model.generation() > firstFill);
    QTRY_VERIFY(AllMade(model, 0, 8));
    loader_->waitForDone();
    QCoreApplication::processEvents();
    const ThumbnailCache none{QString()};
    for (int column = 0; column < 8; ++column)
        QCOMPARE(
            model.cell(column).picture,
            MakeCellThumbnail(pictures_[20 + column], Thumb, ORRISDECK_PROGRAM_DIR, none).image);
}

void TestThumbnailStrip::insertAndRemoveMoveOnlyTheShiftedCells() {
    QVector<Slide> slides(1000);
    for (int i = 0; i < 1000; ++i)
        slides[i].Name = pictures_[i % pictures_.size()];
    SlideStripModel model(slides);
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    strip.scrollToColumn(500);
    QTRY_VERIFY(AllMade(model, 500, 508));
    QVector<QImage> before;
    for (int i = 500; i < 508; ++i)
        before << model.cell(i).picture;

    // An empty slot opened at 503: 500 to 502 stay, 503 to 506 moved one to the right and
    // keep their pictures at once, without being made again.
    slides.insert(503, Slide());
    strip.cellsInserted(503, 1);
    QCOMPARE(model.count(), 1001);
    for (int i = 500; i < 503; ++i)
        QCOMPARE(model.cell(i).picture, before[i - 500]);
    QVERIFY(model.cell(503).picture.isNull());
    QCOMPARE(model.cell(503).ticket, 0u);
    for (int i = 504; i < 508; ++i) {
        QCOMPARE(model.cell(i).picture, before[i - 501]);
        QCOMPARE(model.cell(i).ticket, 0u);
    }

    // Deleting slots 501 and 502 moves the rest two to the left.
    slides.remove(501, 2);
    strip.cellsRemoved(501, 2);
    QCOMPARE(model.count(), 999);
    QCOMPARE(model.cell(500).picture, before[0]);
    QVERIFY(model.cell(501).picture.isNull()); // the empty slot
    QCOMPARE(model.cell(502).picture, before[3]);
}

void TestThumbnailStrip::listChangedBehindTheModelIsFollowed() {
    QVector<Slide> slides(8);
    slides[0].Name = pictures_[0];
    SlideStripModel model(slides);
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    QTRY_VERIFY(AllMade(model, 0, 8));
    const QImage first = model.cell(0).picture;

    // A slot's picture replaced in the list and the strip told to refresh: the cell is made
    // for the new path; a list grown without notice still shows as many cells.
    slides[0].Name = pictures_[5];
    slides.append(Slide());
    slides.last().Name = pictures_[6];
    strip.refresh();
    QCOMPARE(model.count(), 9);
    QTRY_VERIFY(AllMade(model, 0, 9));
    QVERIFY(model.cell(0).picture != first);
    QCOMPARE(model.cell(0).madeFor, pictures_[5]);
    QCOMPARE(model.cell(8).madeFor, pictures_[6]);
}

void TestThumbnailStrip::invalidatedPictureIsMadeAgain() {
    SourceStripModel model;
    model.setSourceList(pictures_.mid(0, 8));
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    QTRY_VERIFY(AllMade(model, 0, 8));
    const QImage old = model.cell(2).picture;

    // The picture is turned on disk (here: replaced by a portrait one, one second later).
    QImage portrait(48, 64, QImage::Format_RGB32);
    portrait.fill(Qt::white);
    QVERIFY(portrait.save(pictures_[2], "jpg"));
    QFile file(pictures_[2]);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                             QFileDevice::FileModificationTime));
    file.close();
    loader_->invalidatePicture(pictures_[2]);
    QTRY_VERIFY(!model.cell(2).picture.isNull() && model.cell(2).picture != old);
    QCOMPARE(model.cell(2).picture.pixel(60, 60), qRgb(255, 255, 255));
    QCOMPARE(model.cell(1).picture.isNull(), false);
}

void TestThumbnailStrip::tooltipIsTheCaptionUnderThePointer() {
    SourceStripModel model;
    model.setSourceList(pictures_.mid(0, 3));
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QTest::mouseMove(strip.viewport(), QPoint(Cell + 10, 40));
    QTRY_COMPARE(strip.toolTip(), QStringLiteral("p1.jpg"));
    // Right of the last column: nothing.
    QTest::mouseMove(strip.viewport(), QPoint(5 * Cell + 10, 40));
    QTRY_COMPARE(strip.toolTip(), QString());
}

void TestThumbnailStrip::badFilesSayWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("word");   // drawn on the cell; "" for none
    QTest::addColumn<QString>("reason"); // the tooltip's second line starts so
    QImage photo(160, 120, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    const QByteArray heic = HeifFile{}.encode(photo);
    const QByteArray png = PictureTypeFiles::Encode(NoisePicture(QSize(200, 150), 7), "png");
    const QByteArray jpeg = PictureTypeFiles::Encode(photo, "jpg");
    QByteArray hugePng = png;
    qToBigEndian<quint32>(30000, hugePng.data() + 16); // IHDR width and height, CRC mended
    qToBigEndian<quint32>(30000, hugePng.data() + 20);
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(hugePng.constData() + 12), 17)),
        hugePng.data() + 29);

    QTest::newRow("0-byte HEIC") << "IMG_0012.heic" << QByteArray() << "Empty"
                                 << "Empty file";
    QTest::newRow("HEIF cut after its type box") << "IMG_0013.heic" << heic.left(32) << "Damaged"
                                                 << "Damaged HEIF: ";
    QTest::newRow("HEIF cut in its pixels")
        << "IMG_0014.heic" << heic.left(heic.size() - 200) << "Damaged"
        << "Damaged HEIF: ";
    QTest::newRow("truncated PNG") << "scan.png" << png.left(png.size() / 2) << "Damaged"
                                   << "Damaged PNG: ";
    QTest::newRow("text file named .jpg")
        << "notes.jpg" << QByteArray("shopping: milk, bread\n") << "Not a picture"
        << "Not a picture";
    QTest::newRow("JPEG cut in its header") << "cut.jpg" << jpeg.left(100) << "Damaged"
                                            << "Damaged JPEG: ";
    QTest::newRow("PNG claiming 30000 x 30000") << "huge.png" << hugePng << "Too large"
                                                << "Too large to show (30000 x 30000 pixels)";
    QByteArray lyingPng = PictureTypeFiles::WithPngChunk(PictureTypeFiles::Encode(photo, "png"),
                                                         "tEXt", QByteArray("Comment\0hi", 10));
    qToBigEndian<quint32>(0x7FFFFFF0, lyingPng.data() + 33); // the text chunk claims 2 GB
    QTest::newRow("PNG whose chunk claims 2 GB") << "lying.png" << lyingPng << "Damaged"
                                                 << "Damaged PNG: chunk longer than the file";
    QTest::newRow("named pipe") << "pipe.jpg" << QByteArray() << "Not a file"
                                << "Not a file";
    QTest::newRow("missing file") << "gone.jpg" << QByteArray() << ""
                                  << "Missing file";
}

// A cell whose picture cannot be shown says why in its tooltip and, but for the missing file
// (whose placeholder says it), in a word drawn on its grey square; from the desktop's cache's
// failure entry the next time too.
void TestThumbnailStrip::badFilesSayWhy() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, word);
    QFETCH(QString, reason);
    if (bytes.isEmpty() && word == QLatin1String("Damaged"))
        QSKIP("libheif has no HEIF encoder here");
    const QString path = dir_->filePath(name);
    if (name == QLatin1String("pipe.jpg"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (name != QLatin1String("gone.jpg"))
        QVERIFY(WriteBytes(path, bytes));
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            loader_->forgetAll(); // the second time from the cache's failure entry
        SourceStripModel model;
        model.setSourceList({pictures_[6], path}); // a blue picture, then the bad file
        ThumbnailStrip strip(model, *loader_, Cell);
        strip.resize(8 * Cell + 4, 160);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QTRY_VERIFY(AllMade(model, 0, 2));
        const QString tip = strip.cellToolTip(1);
        QVERIFY2(tip.startsWith(name + QLatin1Char('\n') + reason), qPrintable(tip));
        QVERIFY2(tip.size() > name.size() + 1 + 4, qPrintable(tip));
        QCOMPARE(strip.cellToolTip(0), QStringLiteral("p6.jpg")); // a good picture: its name
        QCOMPARE(model.cell(1).fault.word(), word.isEmpty() ? QStringLiteral("Missing") : word);

        // The pointer over the cell shows the same (moved: a pointer left where it stood
        // moves nothing).
        QTest::mouseMove(strip.viewport(), QPoint(Cell + 10 + pass, 40));
        QTRY_COMPARE(strip.toolTip(), tip);

        // The word in dark red on the grey square; none on the good picture's cell.
        const QImage shown = strip.viewport()->grab().toImage();
        const auto reddish = [&](int column) {
            int count = 0;
            for (int y = 10; y < Cell - 20; ++y)
                for (int x = column * Cell + 8; x < (column + 1) * Cell - 8; ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    count += c.red() > c.green() + 40 && c.red() > c.blue() + 40 && c.red() < 200;
                }
            return count;
        };
        QCOMPARE(reddish(0), 0);
        if (word.isEmpty())
            continue;
        QVERIFY2(reddish(1) > 20, qPrintable(QString::number(reddish(1))));
    }
}

void TestThumbnailStrip::dropsReportColumnAndSlot() {
    QVector<Slide> slides(8);
    SlideStripModel model(slides);
    ThumbnailStrip strip(model, *loader_, Cell);
    strip.setDropTarget(true);
    strip.resize(8 * Cell + 4, 160);
    strip.show();
    QSignalSpy sources(&strip, &ThumbnailStrip::sourceDropped);
    QSignalSpy files(&strip, &ThumbnailStrip::filesDropped);

    auto drop = [&](QMimeData& mime, const QPoint& at) {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip.viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip.viewport(), &dropped);
        return dropped.isAccepted();
    };
    QMimeData source;
    source.setData(ThumbnailStrip::SourceColumnMime, ThumbnailStrip::SourceColumnData(7));
    QVERIFY(drop(source, QPoint(2 * Cell + 5, 30)));
    QCOMPARE(sources.size(), 1);
    QCOMPARE(sources[0][0].toInt(), 7);
    QCOMPARE(sources[0][1].toInt(), 2);

    // A column dragged out of another running copy means nothing here.
    QMimeData foreign;
    foreign.setData(ThumbnailStrip::SourceColumnMime, "1 7");
    QVERIFY(!drop(foreign, QPoint(5, 30)));
    QCOMPARE(sources.size(), 1);

    QMimeData uris;
    uris.setUrls({QUrl::fromLocalFile(pictures_[3])});
    QVERIFY(drop(uris, QPoint(5 * Cell + 5, 30)));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0][0].value<QList<QUrl>>(), QList<QUrl>{QUrl::fromLocalFile(pictures_[3])});
    QCOMPARE(files[0][1].toInt(), 5);
}

QTEST_MAIN(TestThumbnailStrip)
#include "tst_thumbnailstrip.moc"
