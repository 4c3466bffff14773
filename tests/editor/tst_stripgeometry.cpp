// Strip sizes from the screen width, captions, counters, natural order and slot padding.
#include "document/Slideshow.h"
#include "editor/NaturalOrder.h"
#include "editor/StripGeometry.h"
#include "editor/StripPanel.h"

#include <QtTest>

class TestStripGeometry : public QObject {
    Q_OBJECT
private slots:
    void sizesFromScreenWidth_data();
    void sizesFromScreenWidth();
    void caption_data();
    void caption();
    void naturalOrder_data();
    void naturalOrder();
    void pictureFilesPanoramasFirst();
    void clipsListedWithPictures_data();
    void clipsListedWithPictures();
    void padSlides_data();
    void padSlides();
};

// Both rows share fixed relations: stripHeight is cellSize plus 400, columnWidth is cellSize with
// its fraction dropped, and 224 more screen pixels add 420 to cellSize (one eighth of 224 × 15)
// and 28 to thumbSize and cellPixels.
void TestStripGeometry::sizesFromScreenWidth_data() {
    QTest::addColumn<int>("screenPixels");
    QTest::addColumn<double>("cellSize");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<double>("thumbSize");
    QTest::addColumn<double>("stripWidth");
    QTest::addColumn<double>("stripHeight");
    QTest::addColumn<int>("cellPixels");
    QTest::newRow("1024") << 1024 << 1894.375 << 1894 << 119.625 << 15185.0 << 2294.375 << 126;
    QTest::newRow("800") << 800 << 1474.375 << 1474 << 91.625 << 11825.0 << 1874.375 << 98;
}

// For the 1024 row the border check is tight: 15185 twips are 1012 pixels, less 4 leaves 1008,
// exactly 8 × 126.
void TestStripGeometry::sizesFromScreenWidth() {
    QFETCH(int, screenPixels);
    // The width is handed over in twips, fifteen to a screen pixel, the same unit TwipsToPixels
    // converts back below.
    const StripGeometry g = StripGeometry::ForScreenWidth(screenPixels * 15);
    QTEST(g.cellSize, "cellSize");
    QTEST(g.columnWidth, "columnWidth");
    QTEST(double(g.thumbSize), "thumbSize");
    QTEST(g.stripWidth, "stripWidth");
    QTEST(g.stripHeight, "stripHeight");
    QTEST(g.cellPixels, "cellPixels");
    // Eight whole cells fit inside the strip's border.
    QVERIFY(8 * g.cellPixels <= TwipsToPixels(g.stripWidth) - 4);
}

// The caption is the text after the last separator of either kind, backslash or slash.
void TestStripGeometry::caption_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("deep") << "C:\\Photos\\img0001.jpg"
                          << "img0001.jpg";
    // A picture in a drive's root keeps its whole name.
    QTest::newRow("drive root") << "C:\\pic.jpg"
                                << "pic.jpg";
    QTest::newRow("slash") << "/home/ann/Pictures/beach 2.jpg"
                           << "beach 2.jpg";
    QTest::newRow("mixed") << "/mnt/c/Photos\\x.bmp"
                           << "x.bmp";
    // A name with no separator gives an empty caption rather than the whole name.
    QTest::newRow("no separator") << "abc"
                                  << "";
    QTest::newRow("short") << "a\\b"
                           << "b";
    // A trailing separator leaves nothing after it, so a folder has an empty caption.
    QTest::newRow("folder") << "/home/ann/"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStripGeometry::caption() {
    QFETCH(QString, path);
    QTEST(ThumbnailCaption(path), "caption");
}

void TestStripGeometry::naturalOrder_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("numbers") << QStringList{"img10.jpg", "img2.jpg", "img1.jpg"}
                             << QStringList{"img1.jpg", "img2.jpg", "img10.jpg"};
    QTest::newRow("case") << QStringList{"b.jpg", "A.jpg", "a2.jpg"}
                          << QStringList{"A.jpg", "a2.jpg", "b.jpg"};
    // Digit runs compare by value, so 010 (ten) follows both 9 and 0009; of the two equal nines,
    // the plain one comes first.
    QTest::newRow("leading zeros") << QStringList{"x010.jpg", "x9.jpg", "x0009b.jpg"}
                                   << QStringList{"x9.jpg", "x0009b.jpg", "x010.jpg"};
    // Both numbers exceed the range of a 64-bit integer, so this order must hold without
    // converting the digit runs to integers.
    QTest::newRow("long numbers") << QStringList{"p99999999999999999999.jpg",
                                                 "p100000000000000000000.jpg"}
                                  << QStringList{"p99999999999999999999.jpg",
                                                 "p100000000000000000000.jpg"};
    // When one name is a prefix of the other, the shorter comes first.
    QTest::newRow("prefix") << QStringList{"img1a.jpg", "img1.jpg"}
                            << QStringList{"img1.jpg", "img1a.jpg"};
}

void TestStripGeometry::naturalOrder() {
    QFETCH(QStringList, names);
    std::sort(names.begin(), names.end(), NaturalLess);
    QTEST(names, "sorted");
}

// Only names with a picture ending are kept, matched in any case; .txt, .svg and the bare "xjpg"
// are dropped, and the rest follow natural order, so img2 precedes img10.
void TestStripGeometry::pictureFilesPanoramasFirst() {
    const QStringList names{"z.jpg",         "c.gif",     "notes.txt",
                            "img10.JPG",     "img2.jpeg", "b.bmp",
                            "Panorama.heic", "xjpg",      "panorama_harbour.jpg",
                            "img3.HEIC",     "scan.tiff", "d.svg"};
    // A panorama for the order is any name starting "panorama"; "xjpg" has no extension.
    const QStringList expected{"Panorama.heic", "panorama_harbour.jpg",
                               "b.bmp",         "c.gif",
                               "img2.jpeg",     "img3.HEIC",
                               "img10.JPG",     "scan.tiff",
                               "z.jpg"};
    QCOMPARE(OrderPictureFiles(names), expected);
}

// Video clips are listed among the pictures by the same order rules; other video types and
// names that only contain a clip's ending are not.
void TestStripGeometry::clipsListedWithPictures_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("clips among photos")
        << QStringList{"IMG_10.jpg", "VID_2.MP4", "IMG_3.heic", "VID_11.mov", "IMG_1.JPG"}
        << QStringList{"IMG_1.JPG", "IMG_3.heic", "IMG_10.jpg", "VID_2.MP4", "VID_11.mov"};
    QTest::newRow("every clip type, any case")
        << QStringList{"f.3GP", "e.mkv", "d.WebM", "c.MOV", "b.m4v", "a.mp4"}
        << QStringList{"a.mp4", "b.m4v", "c.MOV", "d.WebM", "e.mkv", "f.3GP"};
    QTest::newRow("natural order across types")
        << QStringList{"trip10.jpg", "trip9.mp4", "trip1.webm"}
        << QStringList{"trip1.webm", "trip9.mp4", "trip10.jpg"};
    QTest::newRow("panorama names first") << QStringList{"a.mp4", "panorama_walk.mp4", "b.jpg"}
                                          << QStringList{"panorama_walk.mp4", "a.mp4", "b.jpg"};
    // An ending in the middle of a name, a bare "mp4" and the .avi and .mpg types are all left
    // out.
    QTest::newRow("not clips") << QStringList{"old.avi", "a.mp4.part", "film.mpg", "mp4", "x.mp4"}
                               << QStringList{"x.mp4"};
}

void TestStripGeometry::clipsListedWithPictures() {
    QFETCH(QStringList, names);
    QTEST(OrderPictureFiles(names), "listed");
}

void TestStripGeometry::padSlides_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("count");
    // The resulting count is the slots up to the last picture plus the sources: 3 + 20 = 23 here,
    // 2 + 8 = 10 for the full row.
    QTest::newRow("last picture in slot 2")
        << QStringList{"a", "", "c", "", "", "", "", "", "", ""} << 20 << 23;
    QTest::newRow("all empty") << QStringList(8, QString()) << 20 << 20;
    QTest::newRow("no source list") << QStringList{"a", "", ""} << 0 << 1;
    // With no picture and no sources the sum is zero, and the strip still gets StripColumns slots.
    QTest::newRow("nothing at all") << QStringList(8, QString()) << 0 << StripColumns;
    QTest::newRow("full") << QStringList{"a", "b"} << 8 << 10;
}

void TestStripGeometry::padSlides() {
    QFETCH(QStringList, names);
    QFETCH(int, sources);
    QVector<Slide> slides;
    for (const QString& name : names) {
        Slide slide;
        slide.Name = name;
        // Named slides get a time too, so comparing whole slides checks more than the name
        // survives padding.
        slide.Time = name.isEmpty() ? QString() : QStringLiteral("4");
        slides.append(slide);
    }
    // The copy is taken before padding because the kept count is worked out from the unpadded
    // list.
    const QVector<Slide> before = slides;
    PadSlides(slides, sources);
    QTEST(int(slides.size()), "count");
    // The slots up to the last picture stay as they were; every other slot is empty.
    int kept = int(before.size());
    // Trailing empty slots are trimmed from the count, so padding may replace them; an all-empty
    // list keeps none.
    while (kept > 0 && before[kept - 1].Name.isEmpty())
        --kept;
    for (int i = 0; i < slides.size(); ++i) {
        if (i < kept)
            QCOMPARE(slides[i], before[i]);
        else
            QCOMPARE(slides[i], Slide());
    }
}

// No application object is created, so these checks run without any widgets.
QTEST_APPLESS_MAIN(TestStripGeometry)
#include "tst_stripgeometry.moc"
