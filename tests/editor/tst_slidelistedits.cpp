// The slide list edits on a Slideshow alone, and the sorting of files dropped from a file
// manager.
#include "editor/DroppedFiles.h"
#include "editor/SlideListEdits.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A slideshow whose slotCount hold the given names ("" for an empty slot).
Slideshow Show(const QStringList& names) {
    Slideshow show;
    show.slides.clear();
    for (const QString& name : names) {
        Slide slide;
        slide.Name = name;
        if (!name.isEmpty()) {
            slide.Time = QStringLiteral("7");
            slide.Zoom = QStringLiteral("30,120,80");
            slide.Position = QStringLiteral("12.5");
        }
        show.slides.append(slide);
    }
    return show;
}

QStringList Names(const Slideshow& show) {
    QStringList names;
    for (const Slide& slide : show.slides)
        names << slide.Name;
    return names;
}

QStringList Repeat(const QString& name, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << name;
    return names;
}

QStringList Numbered(const QString& stem, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("/p/%1%2.jpg").arg(stem).arg(i);
    return names;
}

} // namespace

class TestSlideListEdits : public QObject {
    Q_OBJECT
private slots:
    void dropReplacesTheSlotAndItsSettings() {
        Slideshow show = Show({"/p/a.jpg", "/p/b.jpg", "", "", "", "", "", ""});
        SlideListEdits edits(show);
        QVERIFY(edits.DropPicture(1, "/p/new.jpg"));
        Slide expected;
        expected.Name = "/p/new.jpg";
        QCOMPARE(show.slides.at(1), expected);
        QCOMPARE(show.slides.at(0).Time, QString("7"));
        QVERIFY(show.SlideshowChanged);

        show.SlideshowChanged = false;
        QVERIFY(!edits.DropPicture(8, "/p/x.jpg"));
        QVERIFY(!edits.DropPicture(-1, "/p/x.jpg"));
        QCOMPARE(show.slides.size(), 8);
        QVERIFY(!show.SlideshowChanged);
    }

    void appendFillsAfterTheLastPicture_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("empty slideshow") << Repeat("", 8) << 0 << 8;
        QTest::newRow("gap stays")
            << QStringList{"/p/a.jpg", "", "/p/b.jpg", "", "", "", "", ""} << 3 << 8;
        QTest::newRow("after slot 10 of a full list") << Numbered("full", 10) << 10 << 11;
        QTest::newRow("last slot filled")
            << QStringList{"", "", "", "", "", "", "", "/p/last.jpg"} << 8 << 9;
    }
    void appendFillsAfterTheLastPicture() {
        QFETCH(QStringList, before);
        QFETCH(int, target);
        QFETCH(int, slotCount);
        Slideshow show = Show(before);
        QCOMPARE(SlideListEdits(show).AppendPicture("/p/new.jpg"), target);
        QCOMPARE(show.slides.size(), slotCount);
        QCOMPARE(show.slides.at(target).Name, QString("/p/new.jpg"));
        QVERIFY(show.slides.at(target).Time.isEmpty());
        for (int i = 0; i < before.size(); ++i)
            if (i != target)
                QCOMPARE(show.slides.at(i).Name, before.at(i));
        QVERIFY(show.SlideshowChanged);
    }

    void insertAtSlotZeroOpensAGap() {
        Slideshow show = Show({"A", "B", "C", "", "", "", "", ""});
        QVERIFY(SlideListEdits(show).InsertSlot(0));
        QCOMPARE(Names(show), (QStringList{"", "A", "B", "C", "", "", "", "", ""}));
        QCOMPARE(show.slides.at(0), Slide());
        QCOMPARE(show.slides.at(1).Zoom, QString("30,120,80"));
        QVERIFY(show.SlideshowChanged);
        QVERIFY(!SlideListEdits(show).InsertSlot(10));
        QVERIFY(SlideListEdits(show).InsertSlot(9));
        QCOMPARE(show.slides.size(), 10);
    }

    void deleteMovesTheSelection_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("shrank");
        QTest::newRow("the only picture")
            << QStringList{"A", "", "", "", "", "", "", ""} << 0 << Repeat("", 8) << 0 << false;
        QStringList twelve = Numbered("s", 12);
        QTest::newRow("last of twelve") << twelve << 11 << twelve.mid(0, 11) << 10 << true;
        QTest::newRow("after a gap")
            << QStringList{"A", "B", "", "C", "D", "", "", ""} << 3
            << QStringList{"A", "B", "", "D", "", "", "", ""} << 2 << false;
        QTest::newRow("inside a run")
            << QStringList{"A", "B", "C", "", "", "", "", ""} << 1
            << QStringList{"A", "C", "", "", "", "", "", ""} << 1 << false;
    }
    void deleteMovesTheSelection() {
        QFETCH(QStringList, before);
        QFETCH(int, slot);
        QFETCH(QStringList, after);
        QFETCH(int, selected);
        QFETCH(bool, shrank);
        Slideshow show = Show(before);
        const SlideListEdits::Deletion deletion = SlideListEdits(show).DeleteSlot(slot);
        QVERIFY(deletion.removed);
        QCOMPARE(deletion.removedPath, before.at(slot));
        QCOMPARE(Names(show), after);
        QCOMPARE(deletion.selectedSlide, selected);
        QCOMPARE(deletion.stripShrank, shrank);
        QVERIFY(show.SlideshowChanged);
    }

    void deleteOutsideTheListChangesNothing() {
        Slideshow show = Show(Repeat("", 8));
        const SlideListEdits::Deletion deletion = SlideListEdits(show).DeleteSlot(8);
        QVERIFY(!deletion.removed);
        QCOMPARE(show.slides.size(), 8);
        QVERIFY(!show.SlideshowChanged);
    }

    void addAllAppendsAfterTheLastPicture() {
        Slideshow show = Show(QStringList{"A", "B", "C"} + Repeat("", 25));
        const QStringList sources = Numbered("src", 20);
        QCOMPARE(SlideListEdits(show).AddAll(sources), 3);
        QCOMPARE(Names(show), QStringList({"A", "B", "C"}) + sources);
        QCOMPARE(show.slides.at(3).Name, sources.first());
        QVERIFY(show.slides.at(3).Time.isEmpty());
        QVERIFY(show.SlideshowChanged);
    }

    void addAllOnEmptyEntriesOrNone() {
        Slideshow show = Show(Repeat("", 8));
        SlideListEdits edits(show);
        QCOMPARE(edits.AddAll({}), -1);
        QCOMPARE(edits.AddAll({"", ""}), -1);
        QVERIFY(!show.SlideshowChanged);
        // Empty entries among pictures become empty slotCount; the list keeps eight slotCount.
        QCOMPARE(edits.AddAll({"/p/a.jpg", "", "/p/b.jpg"}), 0);
        QCOMPARE(Names(show), (QStringList{"/p/a.jpg", "", "/p/b.jpg", "", "", "", "", ""}));
    }

    void placingManyKeepsTheFollowingPictures() {
        Slideshow show = Show({"A", "B", "C", "", "", "", "", ""});
        QCOMPARE(SlideListEdits(show).PlacePictures(1, {"X", "Y", "Z"}), 2);
        QCOMPARE(Names(show), (QStringList{"A", "X", "Y", "Z", "C", "", "", "", "", ""}));
        QVERIFY(show.slides.at(1).Time.isEmpty());

        const QStringList many = Numbered("many", 10000);
        QCOMPARE(SlideListEdits(show).PlacePictures(9, many), 9999);
        QCOMPARE(show.slides.size(), 10009);
        QCOMPARE(show.slides.at(9).Name, many.first());
        QCOMPARE(show.slides.last().Name, many.last());
    }

    void droppedFilesAreSorted() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"a.jpg", "B.JPG", "c.bmp", "notes.txt", "d.jpeg", "e.HEIC"})
            QVERIFY(WriteBytes(dir.filePath(name), "x"));
        QVERIFY(QDir(dir.path()).mkdir("folder.jpg"));
        QList<QUrl> urls;
        for (const char* name : {"a.jpg", "folder.jpg", "B.JPG", "notes.txt", "missing.jpg",
                                 "c.bmp", "d.jpeg", "e.HEIC"})
            urls << QUrl::fromLocalFile(dir.filePath(name));
        urls << QUrl("https://example.org/e.jpg");

        const DroppedFiles files = SortDroppedFiles(urls);
        QCOMPARE(files.pictures,
                 (QStringList{dir.filePath("a.jpg"), dir.filePath("B.JPG"), dir.filePath("c.bmp"),
                              dir.filePath("d.jpeg"), dir.filePath("e.HEIC")}));
        QCOMPARE(files.refused, (QStringList{"folder.jpg (a folder)", "notes.txt (not a picture)",
                                             "missing.jpg (not found)",
                                             "https://example.org/e.jpg (not a local file)"}));
        const QString message = files.refusalMessage();
        QVERIFY(message.startsWith("4 dropped items were not added to the slideshow:\n"));
        QVERIFY(message.contains("folder.jpg (a folder)"));
        QVERIFY(message.endsWith(
            "Only picture files (JPEG, HEIC, AVIF, PNG, GIF, BMP, WebP, TIFF) can be added."));
        QVERIFY(SortDroppedFiles({QUrl::fromLocalFile(dir.filePath("a.jpg"))})
                    .refusalMessage()
                    .isEmpty());
    }

    void longRefusalsAreCounted() {
        QList<QUrl> urls;
        for (int i = 0; i < 25; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/%1.jpg").arg(i));
        const QString message = SortDroppedFiles(urls).refusalMessage();
        QCOMPARE(message.count('\n'), 10 + 1 + 2); // ten names, the count, a blank line
        QVERIFY(message.contains("... and 15 more"));
    }
};

QTEST_GUILESS_MAIN(TestSlideListEdits)
#include "tst_slidelistedits.moc"
