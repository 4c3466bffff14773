// Clip cells from the clip decoder of the video codec module, on clips written in set-up: the
// frame upright as the container says, and the reason of a clip that cannot be played.
#include "pictures/CellThumbnail.h"
#include "pictures/PictureProperties.h"
#include "pictures/ThumbnailCache.h"
#include "support/GeneratedClips.h"
#include "video/ClipStills.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr double Cell = 100; // the frame's longer side is 80 pixels, 10 from the edge

bool Red(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

} // namespace

class TestClipStills : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cellIsUpright_data();
    void cellIsUpright();
    void damagedClipGivesTheReason();
    void propertiesOfAClip();

private:
    QTemporaryDir folder_;
};

void TestClipStills::initTestCase() {
    QVERIFY(folder_.isValid());
    QCOMPARE(WriteClip(folder_.filePath("landscape.mp4"), ClipRecipe()), QString());
    QCOMPARE(WriteClip(folder_.filePath("portrait.mp4"), ClipRecipe()), QString());
    QVERIFY(TurnMp4ClipClockwise(folder_.filePath("portrait.mp4")));
}

// The frames' red block marks their top left corner as recorded; a clip turned a quarter turn
// clockwise by its container shows it top right, in a portrait cell.
void TestClipStills::cellIsUpright_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QPoint>("red");
    QTest::newRow("landscape") << "landscape.mp4" << QRect(10, 20, 80, 60) << QPoint(14, 24);
    QTest::newRow("portrait, turned by its container")
        << "portrait.mp4" << QRect(20, 10, 60, 80) << QPoint(75, 14);
}

void TestClipStills::cellIsUpright() {
    QFETCH(QString, name);
    QFETCH(QRect, picture);
    QFETCH(QPoint, red);
    const CellThumbnail cell = MakeCellThumbnail(folder_.filePath(name), Cell, QString(),
                                                 ThumbnailCache(QString()), true, &MakeClipStill);
    QVERIFY2(!cell.fault.isFault(), qPrintable(cell.fault.reason));
    const QRgb grey = qRgb(192, 192, 192);
    QCOMPARE(cell.image.pixel(picture.left() - 1, picture.center().y()), grey);
    QCOMPARE(cell.image.pixel(picture.center().x(), picture.top() - 1), grey);
    QVERIFY(cell.image.pixel(picture.left() + 1, picture.center().y()) != grey);
    QVERIFY(cell.image.pixel(picture.center().x(), picture.top() + 1) != grey);
    QVERIFY(Red(cell.image.pixel(red)));
    // The other top corner is not red.
    QVERIFY(!Red(cell.image.pixel(picture.left() + picture.right() - red.x(), red.y())));
}

void TestClipStills::damagedClipGivesTheReason() {
    QFile whole(folder_.filePath("landscape.mp4"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(folder_.filePath("cut.mp4"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QCOMPARE(cut.write(bytes.left(bytes.size() / 2)), bytes.size() / 2);
    cut.close();
    const CellThumbnail cell = MakeCellThumbnail(cut.fileName(), Cell, QString(),
                                                 ThumbnailCache(QString()), true, &MakeClipStill);
    QCOMPARE(cell.fault.word(), QString("Cannot play"));
    QVERIFY2(cell.fault.reason.contains("cut.mp4 cannot be played"), qPrintable(cell.fault.reason));
    QCOMPARE(cell.image, GreyCellSquare(100));
}

// The EXIF tab's rows for a clip: what its container says, upright; and why one cannot be
// played.
void TestClipStills::propertiesOfAClip() {
    const PropertyListing listing = ClipProperties(folder_.filePath("portrait.mp4"));
    QVERIFY(listing.listed);
    QStringList rows;
    for (const PropertyRow& row : listing.rows)
        rows << row.label + ": " + row.value;
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0), QString("Length: 2 seconds"));
    QCOMPARE(rows.at(1), QString("Image size: 120 x 160 pixels"));
    QCOMPARE(rows.at(2), QString("Frame rate: 30 frames a second"));
    QVERIFY2(rows.at(3).startsWith("Video: H.264"), qPrintable(rows.at(3)));
    QCOMPARE(rows.at(4), QString("Sound: none"));

    const PropertyListing refused = ClipProperties(folder_.filePath("nothing.mp4"));
    QCOMPARE(refused.rows.size(), 1);
    QCOMPARE(refused.rows.at(0).label, QString("Clip"));
    QVERIFY2(refused.rows.at(0).value.contains("cannot be found"),
             qPrintable(refused.rows.at(0).value));
}

QTEST_MAIN(TestClipStills)
#include "tst_clipstills.moc"
