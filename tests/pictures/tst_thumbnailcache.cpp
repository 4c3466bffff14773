// The shared thumbnail cache and the strip cells drawn through it, on a temporary cache root.
#include "pictures/CellThumbnail.h"
#include "pictures/Thumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "support/Fakes.h"
#include "support/HeifFiles.h"
#include "support/OrientedPictures.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// The program folder handed to every thumbnail call below; the build sets it through the
// ORRISDECK_PROGRAM_DIR definition.
const QString ProgramFolder = QStringLiteral(ORRISDECK_PROGRAM_DIR);

// Fills a picture of one colour and saves it at quality 90 in the given format. The result is
// returned so that callers can wrap the call in QVERIFY.
bool SavePicture(const QString& path, const QSize& size, const QColor& colour,
                 const char* format = "jpg") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format, 90);
}

// The rectangle of pixels that are not the cell's grey.
QRect PictureArea(const QImage& cell) {
    // Unites one-pixel rectangles, so the result is the bounding box of every pixel that is not
    // exactly 192 grey. JPEG noise inside the picture does not change it. A cell that is all grey
    // gives an empty QRect.
    QRect area;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixel(x, y) != qRgb(192, 192, 192))
                area |= QRect(x, y, 1, 1);
    return area;
}

// Whole seconds since the epoch. This is the form the cache's Thumb::MTime text is compared with.
qint64 MTime(const QString& path) {
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

} // namespace

// Qt runs init before each test function, so every test starts with a fresh temporary folder and
// an empty cache root.
class TestThumbnailCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void entryNamedByMd5OfFileUri();
    void sizeClassCoversThumbnail_data();
    void sizeClassCoversThumbnail();
    void cellIsStoredThenReadBack();
    void entryIsValidForTheDesktop();
    void changedPictureIsMadeAgain();
    void cellGeometryAsMakeThumbnail_data();
    void cellGeometryAsMakeThumbnail();
    void orientedPhotoAsMakeThumbnail_data();
    void orientedPhotoAsMakeThumbnail();
    void unreadablePictureGetsFailureEntry_data();
    void unreadablePictureGetsFailureEntry();
    void placeholdersAreNotStored();
    void panoramaCellShowsThePanorama_data();
    void panoramaCellShowsThePanorama();
    void transparencyShowsAChecker_data();
    void transparencyShowsAChecker();
    void unwritableCacheIsSilent();
    void removeDropsEveryEntry();

private:
    // Held by pointer so that init can replace it; the previous folder is deleted when it is
    // replaced.
    std::unique_ptr<QTemporaryDir> dir_;
    // A folder that init creates; tests write their pictures here.
    QString pictures_;
    // A cache root that init does not create. Only the cache's own writes bring it into being,
    // which placeholdersAreNotStored relies on.
    QString root_;
};

void TestThumbnailCache::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    pictures_ = dir_->filePath(QStringLiteral("pictures"));
    root_ = dir_->filePath(QStringLiteral("cache/thumbnails"));
    QVERIFY(QDir().mkpath(pictures_));
}

// The URI percent-encodes the space and the '#'. The entry's name is the MD5 of that URI, under
// normal/ or large/.
void TestThumbnailCache::entryNamedByMd5OfFileUri() {
    const QString path = QStringLiteral("/tmp/Holiday 2024/img#1.jpg");
    const QString uri = QStringLiteral("file:///tmp/Holiday%202024/img%231.jpg");
    QCOMPARE(ThumbnailCache::FileUri(path), uri);
    // toHex gives lowercase hex of the MD5 of the URI's UTF-8 bytes.
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex());
    const ThumbnailCache cache(root_);
    QCOMPARE(cache.entryPath(path, ThumbnailCache::SizeClass::Normal),
             root_ + QStringLiteral("/normal/") + md5 + QStringLiteral(".png"));
    QCOMPARE(cache.entryPath(path, ThumbnailCache::SizeClass::Large),
             root_ + QStringLiteral("/large/") + md5 + QStringLiteral(".png"));

    // The root follows XDG_CACHE_HOME, and ignores a relative one.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    // An absolute XDG_CACHE_HOME is used as the parent of the thumbnails folder.
    qputenv("XDG_CACHE_HOME", "/var/tmp/c");
    QCOMPARE(ThumbnailCache::DefaultRoot(), QStringLiteral("/var/tmp/c/thumbnails"));
    // A relative value is ignored, and the root falls back to .cache under the home folder.
    qputenv("XDG_CACHE_HOME", "relative");
    QCOMPARE(ThumbnailCache::DefaultRoot(),
             QDir::homePath() + QStringLiteral("/.cache/thumbnails"));
    // Puts back the value that was read before the test changed it.
    qputenv("XDG_CACHE_HOME", saved);
}

// Long sides up to 128 fall in the Normal class; anything above 128, even 128.5, falls in Large.
void TestThumbnailCache::sizeClassCoversThumbnail_data() {
    QTest::addColumn<double>("longSide");
    QTest::addColumn<bool>("large");
    QTest::newRow("1024 screen") << 99.625 << false;
    QTest::newRow("128") << 128.0 << false;
    QTest::newRow("just over") << 128.5 << true;
    QTest::newRow("250") << 250.0 << true;
}

void TestThumbnailCache::sizeClassCoversThumbnail() {
    QFETCH(double, longSide);
    QFETCH(bool, large);
    QCOMPARE(ThumbnailCache::ClassFor(longSide) == ThumbnailCache::SizeClass::Large, large);
}

// An 800x600 picture at 119.625 gives a Normal entry scaled to a long side of 128, so 128x96 for
// 4:3. The first call makes the entry, and the second reads it back.
void TestThumbnailCache::cellIsStoredThenReadBack() {
    const QString path = pictures_ + QStringLiteral("/photo.jpg");
    QVERIFY(SavePicture(path, QSize(800, 600), Qt::blue));
    const ThumbnailCache cache(root_);

    const CellThumbnail first = MakeCellThumbnail(path, 119.625, ProgramFolder, cache);
    QVERIFY(!first.fromCache);
    QVERIFY(first.error.isEmpty());

    // The entry: a PNG of at most 128 pixels naming the file and its time.
    const QString entryFile = cache.entryPath(path, ThumbnailCache::SizeClass::Normal);
    // The PNG format is named explicitly, so the reader does not guess from the file's content.
    const QImage entry(entryFile, "png");
    QCOMPARE(entry.size(), QSize(128, 96));
    QCOMPARE(entry.text(QStringLiteral("Thumb::URI")), ThumbnailCache::FileUri(path));
    QCOMPARE(entry.text(QStringLiteral("Thumb::MTime")), QString::number(MTime(path)));
    // The entry must be unreadable by group and others. Only the owner's bits may be set.
    QCOMPARE(QFileInfo(entryFile).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    // Same path, size and unchanged time as the first call, so the cell comes from the entry and
    // must match it exactly.
    const CellThumbnail second = MakeCellThumbnail(path, 119.625, ProgramFolder, cache);
    QVERIFY(second.fromCache);
    QCOMPARE(second.image, first.image);
}

// The types of a PNG's chunks, with the key of each text chunk ("tEXt Thumb::URI").
QStringList ChunkTypes(const QByteArray& png) {
    QStringList types;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto* b = reinterpret_cast<const uchar*>(png.constData() + at);
        // Builds the big-endian length. For example, the bytes 00 00 01 02 give 258.
        const qsizetype length = qsizetype(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        QString type = QString::fromLatin1(png.mid(at + 4, 4));
        // tEXt and iTXt both end in "Xt". For these and zTXt, the keyword is the data up to its
        // first NUL, so a URI chunk reads "tEXt Thumb::URI".
        if (type.endsWith(QLatin1String("Xt")) || type == QLatin1String("zTXt"))
            type +=
                QLatin1Char(' ') + QString::fromLatin1(png.mid(at + 8, length).split('\0').first());
        types << type;
        at += 12 + length;
    }
    return types;
}

// GLib's check of a cached thumbnail, used by the desktop's file chooser and file manager,
// reads the URI and the time from plain text chunks only.
void TestThumbnailCache::entryIsValidForTheDesktop() {
    // The parent of root_, so that gio, given this XDG_CACHE_HOME, looks for thumbnails in root_
    // itself.
    const QString cacheHome = dir_->filePath(QStringLiteral("cache"));
    const QString path = pictures_ + QStringLiteral("/a picture with a long name.jpg");
    QVERIFY(SavePicture(path, QSize(800, 600), Qt::blue));
    const ThumbnailCache cache(root_);
    QVERIFY(!MakeCellThumbnail(path, 119.625, ProgramFolder, cache).fromCache);

    const QString entryFile = cache.entryPath(path, ThumbnailCache::SizeClass::Normal);
    // The chunk list is joined into the failure message of each check below.
    const QStringList types = ChunkTypes(ReadBytes(entryFile));
    QVERIFY2(types.contains("tEXt Thumb::URI") && types.contains("tEXt Thumb::MTime"),
             qPrintable(types.join(", ")));
    // No compressed text chunk may hold either key.
    QVERIFY2(types.filter("zTXt").isEmpty(), qPrintable(types.join(", ")));
    // The URI text must come before the image data.
    QVERIFY(types.indexOf("tEXt Thumb::URI") < types.indexOf("IDAT"));

    // Without gio only the chunk checks above are run.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio is not installed");
    QProcess info;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    info.setProcessEnvironment(environment);
    // Asks gio whether the desktop would accept the cached thumbnail for this picture.
    info.start(gio, {"info", "-a", "thumbnail::is-valid", path});
    // Waits up to 30 seconds for gio to finish.
    QVERIFY(info.waitForFinished(30000));
    const QString output = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(output.contains(QLatin1String("thumbnail::is-valid: TRUE")), qPrintable(output));
}

void TestThumbnailCache::changedPictureIsMadeAgain() {
    const QString path = pictures_ + QStringLiteral("/photo.jpg");
    QVERIFY(SavePicture(path, QSize(800, 600), Qt::blue));
    const ThumbnailCache cache(root_);
    // The first call writes an entry for the landscape blue picture.
    QVERIFY(!MakeCellThumbnail(path, 100, ProgramFolder, cache).fromCache);

    // Replaced by another picture with a later time: the entry is out of date.
    QVERIFY(SavePicture(path, QSize(600, 800), Qt::red));
    // Moves the modification time 60 seconds ahead. With times kept in whole seconds, a rewrite in
    // the same second would otherwise leave the stored time unchanged.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                             QFileDevice::FileModificationTime));
    file.close();

    // The recorded time no longer matches the file's, so the cell is made again.
    const CellThumbnail cell = MakeCellThumbnail(path, 100, ProgramFolder, cache);
    QVERIFY(!cell.fromCache);
    // The 600x800 red picture in a 100 cell fills 60x80, leaving 20 at each side and 10 above and
    // below.
    QCOMPARE(PictureArea(cell.image), QRect(20, 10, 60, 80));
    QVERIFY(qRed(cell.image.pixel(50, 50)) > 200);
    const QImage entry(cache.entryPath(path, ThumbnailCache::SizeClass::Normal), "png");
    // The entry is rewritten with the new time and the portrait shape, 96x128.
    QCOMPARE(entry.text(QStringLiteral("Thumb::MTime")), QString::number(MTime(path)));
    QCOMPARE(entry.size(), QSize(96, 128));
}

// Landscape, portrait, narrow and small pictures, in JPEG and BMP, at whole and fractional
// thumbnail sizes.
void TestThumbnailCache::cellGeometryAsMakeThumbnail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("thumbSize");
    QTest::newRow("landscape jpg") << "a.jpg" << QSize(4000, 3000) << 100.0;
    QTest::newRow("portrait jpg") << "b.jpg" << QSize(300, 400) << 100.0;
    QTest::newRow("narrow jpg") << "c.jpg" << QSize(1000, 333) << 100.0;
    QTest::newRow("small jpg 1024 screen") << "d.jpg" << QSize(60, 40) << 119.625;
    QTest::newRow("bmp 800 screen") << "e.bmp" << QSize(640, 480) << 91.625;
    QTest::newRow("square bmp") << "f.bmp" << QSize(500, 500) << 119.625;
}

// The cache path must draw the same cell as MakeThumbnail drawing straight into a grey square.
// This must hold both when the cell is made and when it is read back.
void TestThumbnailCache::cellGeometryAsMakeThumbnail() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(double, thumbSize);
    const QString path = pictures_ + QLatin1Char('/') + name;
    QVERIFY(SavePicture(path, size, QColor(0, 160, 0),
                        name.endsWith(QLatin1String("bmp")) ? "bmp" : "jpg"));

    // The square's side is the thumbnail size rounded up: 119.625 gives 120, 91.625 gives 92, and
    // 100 stays 100.
    QImage direct = GreyCellSquare(int(std::ceil(thumbSize)));
    FakeDialogs dialogs;
    MakeThumbnail(path, direct, thumbSize, false, ProgramFolder, dialogs);
    const ThumbnailCache cache(root_);
    const CellThumbnail made = MakeCellThumbnail(path, thumbSize, ProgramFolder, cache);
    // The second call must be served from the entry written by the first.
    const CellThumbnail cached = MakeCellThumbnail(path, thumbSize, ProgramFolder, cache);
    QVERIFY(cached.fromCache);
    QCOMPARE(made.image.size(), direct.size());
    QCOMPARE(PictureArea(made.image), PictureArea(direct));
    QCOMPARE(PictureArea(cached.image), PictureArea(direct));
}

// Each row gives an EXIF Orientation value and whether the tag is obeyed. The last row turns it
// off.
void TestThumbnailCache::orientedPhotoAsMakeThumbnail_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("upright");
    QTest::newRow("normal") << 1 << true;
    QTest::newRow("turned clockwise") << 6 << true;
    QTest::newRow("turned anticlockwise") << 8 << true;
    QTest::newRow("upside down") << 3 << true;
    QTest::newRow("turned, shown as stored") << 6 << false;
}

void TestThumbnailCache::orientedPhotoAsMakeThumbnail() {
    QFETCH(int, orientation);
    QFETCH(bool, upright);
    using namespace OrientedPictures;
    const QString path = pictures_ + QStringLiteral("/photo.jpg");
    // Writes the pixels laid out for the orientation and tagged with it.
    QVERIFY(WriteJpeg(path, Stored(Quarters(QSize(600, 400)), orientation), orientation));

    // 120 is 119.625 rounded up, the side that the cell path uses.
    QImage direct = GreyCellSquare(120);
    FakeDialogs dialogs;
    MakeThumbnail(path, direct, 119.625, false, ProgramFolder, dialogs, upright);
    const ThumbnailCache cache(root_);
    const CellThumbnail made = MakeCellThumbnail(path, 119.625, ProgramFolder, cache, upright);
    // A second call shows whether an entry was kept.
    const CellThumbnail again = MakeCellThumbnail(path, 119.625, ProgramFolder, cache, upright);
    // The desktop's cache holds pictures upright; shown as stored, nothing is kept there.
    QCOMPARE(again.fromCache, upright);
    QCOMPARE(PictureArea(made.image), PictureArea(direct));
    // The entry goes through a re-encode, so cells are compared by mean difference within
    // JpegTolerance rather than pixel for pixel.
    QVERIFY2(MeanDifference(made.image, direct) < JpegTolerance,
             qPrintable(QString::number(MeanDifference(made.image, direct))));
    QVERIFY(MeanDifference(again.image, direct) < JpegTolerance);
}

// Three unreadable files, each with the start of the reason its fault must give.
void TestThumbnailCache::unreadablePictureGetsFailureEntry_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text named jpg") << QByteArray("not a picture at all") << "Not a picture";
    QTest::newRow("empty file") << QByteArray() << "Empty file";
    // Only the first four bytes of a JPEG stream: its start marker and the start of the next
    // marker.
    QTest::newRow("jpeg header only") << QByteArray("\xFF\xD8\xFF\xE0", 4) << "Damaged JPEG: ";
}

// The failure entry keeps the reason: the next cell, made from the entry without reading
// the picture, says the same.
void TestThumbnailCache::unreadablePictureGetsFailureEntry() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = pictures_ + QStringLiteral("/bad.jpg");
    QVERIFY(WriteBytes(path, bytes));
    const ThumbnailCache cache(root_);
    const CellThumbnail cell = MakeCellThumbnail(path, 100, ProgramFolder, cache);
    // A failure draws a plain grey square. It reports through fault, and error stays empty.
    QCOMPARE(cell.image, GreyCellSquare(100));
    QVERIFY(cell.error.isEmpty());
    QVERIFY2(cell.fault.reason.startsWith(reason), qPrintable(cell.fault.reason));
    PictureFault recorded;
    // A failure record is looked up by path and modification time. The recorded fault is copied
    // out through the pointer.
    QVERIFY(cache.hasFailure(path, MTime(path), &recorded));
    QCOMPARE(recorded, cell.fault);
    // One second later does not match the record.
    QVERIFY(!cache.hasFailure(path, MTime(path) + 1));
    // A failure writes no Normal picture entry.
    QVERIFY(!QFile::exists(cache.entryPath(path, ThumbnailCache::SizeClass::Normal)));
    // Read from the entry: a picture now at that path (same time) is not looked at.
    QImage good(40, 30, QImage::Format_RGB32);
    good.fill(Qt::blue);
    // The time is taken before the good picture is saved, so that it can be restored afterwards.
    const QDateTime time = QFileInfo(path).lastModified();
    QVERIFY(good.save(path, "jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite) &&
            file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
    // The path and time still match the failure record, so the same fault and the grey square come
    // back without the good picture being decoded.
    const CellThumbnail again = MakeCellThumbnail(path, 100, ProgramFolder, cache);
    QCOMPARE(again.fault, cell.fault);
    QCOMPARE(again.image, GreyCellSquare(100));
}

// Neither the missing-file placeholder nor the grey cell for an empty path creates the cache root.
void TestThumbnailCache::placeholdersAreNotStored() {
    const ThumbnailCache cache(root_);
    const QString missing = pictures_ + QStringLiteral("/gone.jpg");
    const CellThumbnail cell = MakeCellThumbnail(missing, 100, ProgramFolder, cache);
    QVERIFY(!PictureArea(cell.image).isEmpty()); // the missing-picture placeholder
    QCOMPARE(MakeCellThumbnail(QString(), 100, ProgramFolder, cache).image, GreyCellSquare(100));
    // root_ was never created by init, so its absence shows that nothing was written.
    QVERIFY(!QFileInfo::exists(root_));
}

// The same panorama, made through a cache on root_ and through a cache with an empty root.
void TestThumbnailCache::panoramaCellShowsThePanorama_data() {
    QTest::addColumn<bool>("cached");
    QTest::newRow("through the cache") << true;
    QTest::newRow("drawn directly") << false;
}

// A panorama's cell is the panorama reduced to the square's width (red at its left end,
// blue at its right), marked with a dark badge, not a stock picture.
void TestThumbnailCache::panoramaCellShowsThePanorama() {
    QFETCH(bool, cached);
    // This file and bay.jpg below hold the same pixels and differ only in name. Only this one must
    // get the badge.
    const QString path = pictures_ + QStringLiteral("/Panorama of the bay.jpg");
    // A 4:1 picture: red in the left half, blue in the right half.
    QImage wide(2400, 600, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QPainter(&wide).fillRect(QRect(1200, 0, 1200, 600), Qt::blue);
    QVERIFY(wide.save(path, "jpg", 95));
    // An empty root gives a cache under which no entry file appears, as checked next.
    const ThumbnailCache cache(cached ? root_ : QString());
    const CellThumbnail cell = MakeCellThumbnail(path, 120, ProgramFolder, cache);
    QVERIFY(!cell.fault.isFault());
    QCOMPARE(QFile::exists(cache.entryPath(path, ThumbnailCache::SizeClass::Normal)), cached);

    // 100 x 25 pixels in the middle of the square, the ends in their colours.
    const auto near = [](QRgb pixel, QRgb wanted) {
        return std::abs(qRed(pixel) - qRed(wanted)) < 40 &&
               std::abs(qGreen(pixel) - qGreen(wanted)) < 40 &&
               std::abs(qBlue(pixel) - qBlue(wanted)) < 40;
    };
    // The band is 100 wide and 25 tall in the 120 square, so it spans x 10 to 110 and y 47.5 to
    // 72.5. Columns 14 and 105 lie near its red and blue ends.
    QVERIFY(near(cell.image.pixel(14, 60), qRgb(255, 0, 0)));
    QVERIFY(near(cell.image.pixel(105, 60), qRgb(0, 0, 255)));
    QCOMPARE(cell.image.pixel(60, 44), qRgb(192, 192, 192)); // above the band: grey
    QCOMPARE(cell.image.pixel(60, 76), qRgb(192, 192, 192)); // below it
    // The badge: dark, in the top right corner.
    const QRgb badge = cell.image.pixel(120 - 8, 6);
    QVERIFY2(qGray(badge) < 80, qPrintable(QString::number(badge, 16)));
    // An ordinary picture of the same shape has no badge.
    const QString plain = pictures_ + QStringLiteral("/bay.jpg");
    QVERIFY(wide.save(plain, "jpg", 95));
    // A file with the same pixels but an ordinary name keeps the grey corner.
    QCOMPARE(MakeCellThumbnail(plain, 120, ProgramFolder, cache).image.pixel(120 - 8, 6),
             qRgb(192, 192, 192));
}

// A PNG, and a HEIC written with alpha and no embedded thumbnail.
void TestThumbnailCache::transparencyShowsAChecker_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "logo.png";
    QTest::newRow("heic without embedded thumbnail") << "logo.heic";
}

// The strips show a picture's transparent parts on a light checker, not black.
void TestThumbnailCache::transparencyShowsAChecker() {
    QFETCH(QString, name);
    // The left half is transparent and the right half is opaque blue.
    QImage picture(200, 200, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(100, 0, 100, 200), Qt::blue);
    const QString path = pictures_ + QLatin1Char('/') + name;
    if (name.endsWith(QLatin1String(".heic"))) {
        HeifFile file;
        file.alpha = true;
        const QByteArray bytes = file.encode(picture);
        // When libheif has no HEVC encoder the bytes come back empty and the row is skipped.
        if (bytes.isEmpty())
            QSKIP("libheif has no HEVC encoder here");
        QVERIFY(WriteBytes(path, bytes));
    } else {
        QVERIFY(picture.save(path, "png"));
    }
    // Runs once with a cache on root_ and once with an empty root.
    for (const QString& root : {root_, QString()}) {
        const ThumbnailCache cache(root);
        // With a root, the first pass makes and stores the cell and the second reads it back.
        for (int pass = 0; pass < 2; ++pass) { // made, then read back from the cache
            const CellThumbnail cell = MakeCellThumbnail(path, 100, ProgramFolder, cache);
            QVERIFY(!cell.fault.isFault());
            // The sampled block lies in the part of the cell showing the transparent half. It must
            // hold no black, at least two colours and white among them: the checker.
            QSet<QRgb> left;
            for (int y = 12; y < 88; ++y)
                for (int x = 12; x < 48; ++x)
                    left << cell.image.pixel(x, y);
            QVERIFY2(!left.contains(qRgb(0, 0, 0)), qPrintable(root));
            QVERIFY2(left.contains(qRgb(255, 255, 255)) && left.size() >= 2, qPrintable(root));
            // A pixel in the blue half must stay close to pure blue.
            const QRgb right = cell.image.pixel(75, 50);
            QVERIFY2(qRed(right) < 30 && qGreen(right) < 30 && qBlue(right) > 225,
                     qPrintable(QString::number(right, 16)));
        }
    }
}

void TestThumbnailCache::unwritableCacheIsSilent() {
    // The cache root is a file: no folder can be made below it.
    const QString blocked = dir_->filePath(QStringLiteral("blocked"));
    QVERIFY(WriteBytes(blocked, "x"));
    const QString path = pictures_ + QStringLiteral("/photo.jpg");
    QVERIFY(SavePicture(path, QSize(400, 300), Qt::blue));
    const ThumbnailCache cache(blocked);
    const CellThumbnail cell = MakeCellThumbnail(path, 100, ProgramFolder, cache);
    // Failing to write the entry adds no error to the cell.
    QVERIFY(cell.error.isEmpty());
    // A 400x300 picture in a 100 cell fills 80x60, at 10 from the sides and 20 from the top.
    QCOMPARE(PictureArea(cell.image), QRect(10, 20, 80, 60));
    // Nothing could be stored, so the next call makes the cell again.
    QVERIFY(!MakeCellThumbnail(path, 100, ProgramFolder, cache).fromCache);
}

void TestThumbnailCache::removeDropsEveryEntry() {
    const QString path = pictures_ + QStringLiteral("/photo.jpg");
    QVERIFY(SavePicture(path, QSize(400, 300), Qt::blue));
    const ThumbnailCache cache(root_);
    // Side 100 writes a Normal entry and side 200 a Large one, since 200 is above 128.
    MakeCellThumbnail(path, 100, ProgramFolder, cache);
    MakeCellThumbnail(path, 200, ProgramFolder, cache);
    // Adds a failure record, with time 1, alongside the two picture entries.
    cache.writeFailure(path, 1, {PictureFault::Kind::Damaged, QStringLiteral("Damaged JPEG")});
    QVERIFY(QFile::exists(cache.entryPath(path, ThumbnailCache::SizeClass::Large)));
    // A single remove must delete all three files for the path.
    cache.remove(path);
    QVERIFY(!QFile::exists(cache.entryPath(path, ThumbnailCache::SizeClass::Normal)));
    QVERIFY(!QFile::exists(cache.entryPath(path, ThumbnailCache::SizeClass::Large)));
    QVERIFY(!QFile::exists(cache.failurePath(path)));
}

// Runs without a GUI application object; this test uses images, not widgets.
QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "tst_thumbnailcache.moc"
