// A video clip's strip cell, drawn from a still that a test maker hands out: where the frame
// goes, the play badge and the length on it, the shared cache, and the clips that cannot be
// played.
#include "pictures/CellThumbnail.h"
#include "pictures/ClipCell.h"
#include "pictures/ThumbnailCache.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

namespace {

constexpr double Cell = 120; // the frame's longer side is 100 pixels, 10 from the edge
const QRgb Grey = qRgb(192, 192, 192);
const QRgb Green = qRgb(0, 160, 0);

// A maker handing out a plain green frame of the clip's shape, counting its calls.
struct FakeStills {
    QSize size{1920, 1080};
    double length = 12.4;
    QString error;
    std::shared_ptr<std::atomic_int> calls = std::make_shared<std::atomic_int>(0);

    ClipStillMaker maker() const {
        return [*this](const QString&, QSize bound) {
            ++*calls;
            ClipStill still;
            still.error = error;
            if (!error.isEmpty())
                return still;
            still.frame = QImage(size.scaled(bound, Qt::KeepAspectRatio), QImage::Format_RGB32);
            still.frame.fill(Green);
            still.length = length;
            still.size = size;
            return still;
        };
    }
};

// Pixels of area that are neither the frame's green nor the cell's grey.
int MarkedPixels(const QImage& cell, const QRect& area) {
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            marked += cell.pixel(x, y) != Green && cell.pixel(x, y) != Grey;
    return marked;
}

} // namespace

class TestClipCell : public QObject {
    Q_OBJECT
private slots:
    void init();
    void lengthText_data();
    void lengthText();
    void frameIsPlacedByTheClipsShape_data();
    void frameIsPlacedByTheClipsShape();
    void badgeAndLengthAreDrawnOnTheFrame();
    void stillIsStoredInTheSharedCache();
    void unplayableClipsGetTheirFault_data();
    void unplayableClipsGetTheirFault();
    void faultsAreNotCached();

private:
    QString clip(const QString& name = QStringLiteral("VID_0001.mp4")) {
        const QString path = dir_->filePath(name);
        if (!QFileInfo::exists(path))
            WriteBytes(path, "not decoded: the maker is a fake");
        return path;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QTemporaryDir> cacheRoot_;
};

void TestClipCell::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    cacheRoot_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid() && cacheRoot_->isValid());
}

void TestClipCell::lengthText_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "0:00";
    QTest::newRow("seconds") << 12 << "0:12";
    QTest::newRow("a minute") << 60 << "1:00";
    QTest::newRow("minutes") << 605 << "10:05";
    QTest::newRow("an hour on") << 3723 << "1:02:03";
    QTest::newRow("negative") << -3 << "0:00";
}

void TestClipCell::lengthText() {
    QFETCH(int, seconds);
    QTEST(ClipLengthText(seconds), "text");
}

// The frame lies where a picture of the clip's upright size would: a portrait clip gives a
// portrait cell.
void TestClipCell::frameIsPlacedByTheClipsShape_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("picture");
    QTest::newRow("landscape 16:9") << QSize(1920, 1080) << QRect(10, 32, 100, 56);
    QTest::newRow("portrait 9:16") << QSize(1080, 1920) << QRect(32, 10, 56, 100);
    QTest::newRow("square") << QSize(480, 480) << QRect(10, 10, 100, 100);
}

void TestClipCell::frameIsPlacedByTheClipsShape() {
    QFETCH(QSize, size);
    QFETCH(QRect, picture);
    FakeStills stills;
    stills.size = size;
    const CellThumbnail cell =
        MakeCellThumbnail(clip(), Cell, QString(), ThumbnailCache(QString()), true, stills.maker());
    QVERIFY(!cell.fault.isFault());
    QCOMPARE(cell.image.size(), QSize(120, 120));
    // Grey just outside the frame, green just inside its top-left corner (away from the marks).
    QCOMPARE(cell.image.pixel(picture.left() - 1, picture.top() + 2), Grey);
    QCOMPARE(cell.image.pixel(picture.left() + 2, picture.top() - 1), Grey);
    QCOMPARE(cell.image.pixel(picture.left() + 2, picture.top() + 2), Green);
    QCOMPARE(cell.image.pixel(picture.right() - 2, picture.top() + 2), Green);
    QCOMPARE(cell.image.pixel(picture.right() + 1, picture.bottom() - 2), Grey);
}

// The play badge covers the frame's middle and the length its bottom right corner; the
// length drawn is the clip's.
void TestClipCell::badgeAndLengthAreDrawnOnTheFrame() {
    FakeStills stills;
    const ThumbnailCache noCache{QString()};
    const QImage cell =
        MakeCellThumbnail(clip(), Cell, QString(), noCache, true, stills.maker()).image;
    const QRect picture(10, 32, 100, 56);
    const QPoint middle = picture.center();
    QVERIFY(MarkedPixels(cell, QRect(middle - QPoint(5, 5), QSize(10, 10))) > 50);
    const QRect corner(picture.right() - 30, picture.bottom() - 14, 30, 14);
    QVERIFY(MarkedPixels(cell, corner) > 100);
    // The rest of the frame is untouched.
    QCOMPARE(MarkedPixels(cell, QRect(picture.left(), picture.top(), 20, picture.height())), 0);

    stills.length = 125.0; // "2:05" instead of "0:12"
    const QImage longer =
        MakeCellThumbnail(clip(), Cell, QString(), noCache, true, stills.maker()).image;
    QVERIFY(longer.copy(corner) != cell.copy(corner));
    QCOMPARE(longer.copy(0, 0, 70, 120), cell.copy(0, 0, 70, 120));
}

// The still is made once and then read from the desktop's cache, with the clip's length, so
// the cell looks the same; a changed clip is made again.
void TestClipCell::stillIsStoredInTheSharedCache() {
    FakeStills stills;
    const ThumbnailCache cache(cacheRoot_->path());
    const QString path = clip();
    const CellThumbnail made =
        MakeCellThumbnail(path, Cell, QString(), cache, true, stills.maker());
    QVERIFY(!made.fromCache);
    QCOMPARE(stills.calls->load(), 1);
    QVERIFY(QFileInfo::exists(cache.entryPath(path, ThumbnailCache::SizeClass::Normal)));
    int seconds = -1;
    QSize size;
    QVERIFY(!cache
                 .read(path, QFileInfo(path).lastModified().toSecsSinceEpoch(),
                       ThumbnailCache::SizeClass::Normal, &size, &seconds)
                 .isNull());
    QCOMPARE(seconds, 12);
    QCOMPARE(size, QSize(1920, 1080));

    const CellThumbnail again =
        MakeCellThumbnail(path, Cell, QString(), cache, true, stills.maker());
    QVERIFY(again.fromCache);
    QCOMPARE(stills.calls->load(), 1);
    QCOMPARE(again.image, made.image);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-100),
                             QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(!MakeCellThumbnail(path, Cell, QString(), cache, true, stills.maker()).fromCache);
    QCOMPARE(stills.calls->load(), 2);
}

void TestClipCell::unplayableClipsGetTheirFault_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("withMaker");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("reason");
    const QString damaged = "The clip cut.mp4 cannot be played: it is damaged or incomplete.";
    QTest::newRow("decoder refuses") << "cut.mp4" << damaged << true << "Cannot play" << damaged;
    const QString element = "The clip a.webm cannot be played: GStreamer element vp9dec "
                            "(package gstreamer1.0-plugins-good) is not installed.";
    QTest::newRow("missing element") << "a.webm" << element << true << "Cannot play" << element;
    QTest::newRow("no decoder at all") << "b.mov"
                                       << "" << false << "Cannot play"
                                       << "Video clips cannot be shown: there is no clip decoder";
    QTest::newRow("empty file") << "empty.mkv"
                                << "" << true << "Empty"
                                << "Empty file";
    QTest::newRow("a folder") << "folder.mp4"
                              << "" << true << "Not a file"
                              << "Not a file";
    QTest::newRow("missing") << "gone.3gp"
                             << "" << true << "Missing"
                             << "Missing file";
}

// A clip that cannot be played keeps the grey square, with the short word and the reason.
void TestClipCell::unplayableClipsGetTheirFault() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    QFETCH(bool, withMaker);
    const QString path = dir_->filePath(name);
    if (name == "empty.mkv")
        QVERIFY(WriteBytes(path, QByteArray()));
    else if (name == "folder.mp4")
        QVERIFY(QDir(dir_->path()).mkdir(name));
    else if (name != "gone.3gp")
        clip(name);
    FakeStills stills;
    stills.error = error;
    const CellThumbnail cell = MakeCellThumbnail(path, Cell, QStringLiteral(ORRISDECK_PROGRAM_DIR),
                                                 ThumbnailCache(cacheRoot_->path()), true,
                                                 withMaker ? stills.maker() : ClipStillMaker());
    QTEST(cell.fault.word(), "word");
    QTEST(cell.fault.reason, "reason");
    if (name != "gone.3gp") // a missing clip shows the placeholder
        QCOMPARE(cell.image, GreyCellSquare(120));
    // Only a file the decoder looked at is handed to it.
    QCOMPARE(stills.calls->load(), name == "cut.mp4" || name == "a.webm" ? 1 : 0);
}

// A clip refused for a missing element plays once the element is installed, though the file
// did not change: refusals are not kept in the cache.
void TestClipCell::faultsAreNotCached() {
    const ThumbnailCache cache(cacheRoot_->path());
    const QString path = clip();
    FakeStills stills;
    stills.error = "The clip cannot be played: GStreamer element avdec_h264 is not installed.";
    QVERIFY(MakeCellThumbnail(path, Cell, QString(), cache, true, stills.maker()).fault.isFault());
    stills.error.clear();
    const CellThumbnail cell =
        MakeCellThumbnail(path, Cell, QString(), cache, true, stills.maker());
    QVERIFY(!cell.fault.isFault());
    QCOMPARE(stills.calls->load(), 2);
}

QTEST_MAIN(TestClipCell)
#include "tst_clipcell.moc"
