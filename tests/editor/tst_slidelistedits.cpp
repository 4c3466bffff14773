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
    // Non-empty names get a Time, Zoom and Position so that a test can tell whether an edit kept a
    // slide's settings or cleared them, while an empty name leaves a default Slide.
    Slideshow show;
    // Cleared first so the result holds exactly the given names, whatever a default Slideshow
    // starts with.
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

// Collects the names in slot order so a whole list can be compared in one QCOMPARE.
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

// Numbered("full", 3) gives /p/full0.jpg, /p/full1.jpg and /p/full2.jpg.
QStringList Numbered(const QString& stem, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("/p/%1%2.jpg").arg(stem).arg(i);
    return names;
}

// Slots written as letters, '.' for an empty slot; every field of a slide follows from its
// letter, so a slide that moves shows whether all its fields went with it.
QVector<Slide> Lettered(const QString& letters) {
    QVector<Slide> slides;
    for (const QChar letter : letters) {
        Slide slide;
        if (letter != QLatin1Char('.')) {
            // 'A' gives n = "2" and 'C' gives "4", so A has Time "2", Zoom "30,2,2" and Position
            // "2.5", and no two letters share a value.
            const QString n = QString::number(letter.unicode() - 'A' + 2);
            slide.Name = QStringLiteral("/p/") + letter + QStringLiteral(".jpg");
            slide.Time = n;
            slide.Zoom = QStringLiteral("30,") + n + QLatin1Char(',') + n;
            slide.Transition = QStringLiteral("Wipe ") + letter;
            slide.spare = letter;
            slide.Position = n + QStringLiteral(".5");
        }
        slides.append(slide);
    }
    return slides;
}

} // namespace

class TestSlideListEdits : public QObject {
    Q_OBJECT
private slots:
    // The dropped slot is compared with a Slide that holds only the name, which shows that Time,
    // Zoom and Position were dropped with the old picture, while slot 0 keeps its Time "7".
    void dropReplacesTheSlotAndItsSettings() {
        Slideshow show = Show({"/p/a.jpg", "/p/b.jpg", "", "", "", "", "", ""});
        SlideListEdits edits(show);
        QVERIFY(edits.DropPicture(1, "/p/new.jpg"));
        Slide expected;
        expected.Name = "/p/new.jpg";
        QCOMPARE(show.slides.at(1), expected);
        QCOMPARE(show.slides.at(0).Time, QString("7"));
        QVERIFY(show.SlideshowChanged);

        // The flag is reset so the refused drops at 8, one past the eighth slot, and at -1 can be
        // seen to leave both the list and the flag untouched.
        show.SlideshowChanged = false;
        QVERIFY(!edits.DropPicture(8, "/p/x.jpg"));
        QVERIFY(!edits.DropPicture(-1, "/p/x.jpg"));
        QCOMPARE(show.slides.size(), 8);
        QVERIFY(!show.SlideshowChanged);
    }

    // target is the index AppendPicture returns and slotCount is the list length afterwards; e.g.
    // in "gap stays" the last picture sits at 2, so the new one goes to 3 and the empty slot 1
    // stays empty.
    void appendFillsAfterTheLastPicture_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("empty slideshow") << Repeat("", 8) << 0 << 8;
        QTest::newRow("gap stays")
            << QStringList{"/p/a.jpg", "", "/p/b.jpg", "", "", "", "", ""} << 3 << 8;
        // Ten full slots leave no empty slot, so the picture goes to 10 and the list grows to 11.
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
        // Every other slot keeps its name, so an append neither shifts pictures nor fills a gap
        // before the last picture.
        for (int i = 0; i < before.size(); ++i)
            if (i != target)
                QCOMPARE(show.slides.at(i).Name, before.at(i));
        QVERIFY(show.SlideshowChanged);
    }

    // InsertSlot(0) pushes A, B and C right and grows the list from 8 to 9; slot 1 still carries
    // A's Zoom, so the settings moved with the picture.
    void insertAtSlotZeroOpensAGap() {
        Slideshow show = Show({"A", "B", "C", "", "", "", "", ""});
        QVERIFY(SlideListEdits(show).InsertSlot(0));
        QCOMPARE(Names(show), (QStringList{"", "A", "B", "C", "", "", "", "", ""}));
        QCOMPARE(show.slides.at(0), Slide());
        QCOMPARE(show.slides.at(1).Zoom, QString("30,120,80"));
        QVERIFY(show.SlideshowChanged);
        // With 9 slots, 9 is the end of the list and is accepted, while 10 lies beyond it and is
        // refused.
        QVERIFY(!SlideListEdits(show).InsertSlot(10));
        QVERIFY(SlideListEdits(show).InsertSlot(9));
        QCOMPARE(show.slides.size(), 10);
    }

    // selected is the expected selection after the delete and shrank says whether the strip lost a
    // slot; eight-slot lists stay eight long, while twelve slots drop to eleven.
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
        // Deleting C at slot 3 pulls D left to 3 and puts the selection on slot 2, the empty slot
        // before it.
        QTest::newRow("after a gap")
            << QStringList{"A", "B", "", "C", "D", "", "", ""} << 3
            << QStringList{"A", "B", "", "D", "", "", "", ""} << 2 << false;
        // Deleting B pulls C into slot 1, and the selection stays on 1.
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

    // Slot 8 is one past an eight-slot list, so nothing is removed and the flag stays unset.
    void deleteOutsideTheListChangesNothing() {
        Slideshow show = Show(Repeat("", 8));
        const SlideListEdits::Deletion deletion = SlideListEdits(show).DeleteSlot(8);
        QVERIFY(!deletion.removed);
        QCOMPARE(show.slides.size(), 8);
        QVERIFY(!show.SlideshowChanged);
    }

    // columns are the dragged slots, gap is the insertion point (gap g lies just before slot g),
    // copy keeps the originals, and first is where the moved block starts afterwards.
    void moveCarriesEveryField_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("first");
        // B leaves slot 1 and lands before E at gap 4; once B is removed, C and D shift left, so B
        // ends at 3.
        QTest::newRow("forward") << "ABCDE..." << QList<int>{1} << 4 << false << "ACDBE..." << 3;
        QTest::newRow("backward") << "ABCDE..." << QList<int>{3} << 1 << false << "ADBCE..." << 1;
        QTest::newRow("to the start")
            << "ABCDE..." << QList<int>{4} << 0 << false << "EABCD..." << 0;
        QTest::newRow("to the end") << "ABCDE..." << QList<int>{0} << 5 << false << "BCDEA..." << 4;
        // Dropped among the empty slots: right after the last picture, no gap before it.
        QTest::newRow("past the last picture")
            << "ABCDE..." << QList<int>{1} << 8 << false << "ACDEB..." << 4;
        // The columns come in as {2, 0} but move in slot order, A then C, in front of E: B, D, A,
        // C, E with the block starting at 2.
        QTest::newRow("several forward")
            << "ABCDE..." << QList<int>{2, 0} << 4 << false << "BDACE..." << 2;
        QTest::newRow("several backward")
            << "ABCDE..." << QList<int>{1, 3} << 0 << false << "BDACE..." << 0;
        QTest::newRow("several to the end")
            << "ABCDE..." << QList<int>{0, 2} << 5 << false << "BDEAC..." << 3;
        // A copy leaves A in place and grows the list by one, so "ABCADE..." is nine slots long.
        QTest::newRow("copy forward")
            << "ABCDE..." << QList<int>{0} << 3 << true << "ABCADE..." << 3;
        // Gap 8 is among the empty slots, so the two copies go right after E at 5 and 6.
        QTest::newRow("copy several to the end")
            << "ABCDE..." << QList<int>{0, 1} << 8 << true << "ABCDEAB..." << 5;
        QTest::newRow("copy to the start")
            << "ABCDE..." << QList<int>{4} << 0 << true << "EABCDE..." << 0;
    }
    // Whole Slide values are compared, so a field left behind by the move would fail the check.
    void moveCarriesEveryField() {
        QFETCH(QString, start);
        QFETCH(QList<int>, columns);
        QFETCH(int, gap);
        QFETCH(bool, copy);
        QFETCH(QString, expected);
        QFETCH(int, first);
        Slideshow show;
        show.slides = Lettered(start);
        SlideListEdits edits(show);
        const SlideListEdits::Move move = edits.MoveSlots(columns, gap, copy);
        QVERIFY(move.changed);
        QCOMPARE(show.slides, Lettered(expected));
        QCOMPARE(move.first, first);
        QCOMPARE(move.count, columns.size());
        QVERIFY(show.SlideshowChanged);
    }

    void moveInPlaceOrOutOfRangeChangesNothing_data() {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("gap");
        // Gaps 2 and 3 lie on either side of slot 2, so both leave it where it is.
        QTest::newRow("before itself") << QList<int>{2} << 2;
        QTest::newRow("after itself") << QList<int>{2} << 3;
        // Dropping the run 1 to 3 into gap 2, inside the run itself, is no move.
        QTest::newRow("a run into its own middle") << QList<int>{1, 2, 3} << 2;
        // Gap 9 lies past the end of the eight-slot list, and slot 8 in the next row has no slide.
        QTest::newRow("gap past the list") << QList<int>{1} << 9;
        QTest::newRow("slot past the list") << QList<int>{8} << 0;
        QTest::newRow("no slot") << QList<int>{} << 0;
    }
    void moveInPlaceOrOutOfRangeChangesNothing() {
        QFETCH(QList<int>, columns);
        QFETCH(int, gap);
        Slideshow show;
        show.slides = Lettered("ABCDE...");
        SlideListEdits edits(show);
        QVERIFY(!edits.MoveSlots(columns, gap, false).changed);
        QCOMPARE(show.slides, Lettered("ABCDE..."));
        QVERIFY(!show.SlideshowChanged);
    }

    // Slots 7, 1 and 3 (H, B and D) go in one step whatever order they come in; nine slots less
    // three leaves six pictures, padded with two empty slots to eight.
    void deleteSeveral() {
        Slideshow show;
        show.slides = Lettered("ABCDEFGHI");
        SlideListEdits edits(show);
        const SlideListEdits::Deletion deletion = edits.DeleteSlots({7, 1, 3});
        QVERIFY(deletion.removed);
        QCOMPARE(show.slides, Lettered("ACEFGI.."));
        QCOMPARE(deletion.selectedSlide, 1);
        // removedPath and selectedSlide both come from slot 1, the lowest slot removed.
        QCOMPARE(deletion.removedPath, QString("/p/B.jpg"));
        // The selection stays where the first removed slot was, as for one slot.
        show.slides = Lettered("ABCDE...");
        QCOMPARE(edits.DeleteSlots({3, 4}).selectedSlide, 3);
        QCOMPARE(show.slides, Lettered("ABC....."));
    }

    // Three pictures and 25 empty slots; AddAll places the twenty sources from slot 3, returns 3,
    // and the trailing empty slots are gone (3 + 20 = 23 names).
    void addAllAppendsAfterTheLastPicture() {
        Slideshow show = Show(QStringList{"A", "B", "C"} + Repeat("", 25));
        const QStringList sources = Numbered("src", 20);
        QCOMPARE(SlideListEdits(show).AddAll(sources), 3);
        QCOMPARE(Names(show), QStringList({"A", "B", "C"}) + sources);
        QCOMPARE(show.slides.at(3).Name, sources.first());
        QVERIFY(show.slides.at(3).Time.isEmpty());
        QVERIFY(show.SlideshowChanged);
    }

    // No entries, or only empty ones, returns -1 and leaves the flag unset.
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

    // X replaces B in slot 1, Y and Z are inserted after it and C shifts right, so the list grows
    // from 8 to 10 and the call returns 2, the number of slots inserted.
    void placingManyKeepsTheFollowingPictures() {
        Slideshow show = Show({"A", "B", "C", "", "", "", "", ""});
        QCOMPARE(SlideListEdits(show).PlacePictures(1, {"X", "Y", "Z"}), 2);
        QCOMPARE(Names(show), (QStringList{"A", "X", "Y", "Z", "C", "", "", "", "", ""}));
        QVERIFY(show.slides.at(1).Time.isEmpty());

        // The first of 10000 pictures replaces slot 9 and the other 9999 are inserted, so the
        // length is 10 + 9999 = 10009.
        const QStringList many = Numbered("many", 10000);
        QCOMPARE(SlideListEdits(show).PlacePictures(9, many), 9999);
        QCOMPARE(show.slides.size(), 10009);
        QCOMPARE(show.slides.at(9).Name, many.first());
        QCOMPARE(show.slides.last().Name, many.last());
    }

    // Extensions are accepted in any case, including the HEIC picture and the MOV clip, and the
    // pictures keep their drop order.
    void droppedFilesAreSorted() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name :
             {"a.jpg", "B.JPG", "c.bmp", "notes.txt", "d.jpeg", "e.HEIC", "f.MOV"})
            QVERIFY(WriteBytes(dir.filePath(name), "x"));
        // A folder whose name ends in .jpg must still be refused as a folder.
        QVERIFY(QDir(dir.path()).mkdir("folder.jpg"));
        QList<QUrl> urls;
        for (const char* name : {"a.jpg", "folder.jpg", "B.JPG", "notes.txt", "missing.jpg",
                                 "c.bmp", "d.jpeg", "e.HEIC", "f.MOV"})
            urls << QUrl::fromLocalFile(dir.filePath(name));
        urls << QUrl("https://example.org/e.jpg");

        const DroppedFiles files = SortDroppedFiles(urls);
        QCOMPARE(files.pictures, (QStringList{dir.filePath("a.jpg"), dir.filePath("B.JPG"),
                                              dir.filePath("c.bmp"), dir.filePath("d.jpeg"),
                                              dir.filePath("e.HEIC"), dir.filePath("f.MOV")}));
        // Refusals keep the drop order, each name followed by its reason, and a URL that is not a
        // local file is shown in full.
        QCOMPARE(files.refused, (QStringList{"folder.jpg (a folder)", "notes.txt (not a picture)",
                                             "missing.jpg (not found)",
                                             "https://example.org/e.jpg (not a local file)"}));
        const QString message = files.refusalMessage();
        // The message opens with the number of refused items, here 4.
        QVERIFY(message.startsWith("4 dropped items were not added to the slideshow:\n"));
        QVERIFY(message.contains("folder.jpg (a folder)"));
        QVERIFY(message.endsWith(
            "Only picture files (JPEG, HEIC, AVIF, PNG, GIF, BMP, WebP, TIFF) and video clips "
            "(MP4, M4V, MOV, WebM, MKV, 3GP) can be added."));
        // When nothing is refused the message is empty.
        QVERIFY(SortDroppedFiles({QUrl::fromLocalFile(dir.filePath("a.jpg"))})
                    .refusalMessage()
                    .isEmpty());
    }

    // Twenty-five files that do not exist: the first ten are named, and 25 - 10 = 15 are counted
    // in one line.
    void longRefusalsAreCounted() {
        QList<QUrl> urls;
        for (int i = 0; i < 25; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/nowhere/%1.jpg").arg(i));
        const QString message = SortDroppedFiles(urls).refusalMessage();
        QCOMPARE(message.count('\n'), 10 + 1 + 2); // ten names, the count, a blank line
        QVERIFY(message.contains("... and 15 more"));
    }
};

// No widgets are used, so a plain core application runs the tests.
QTEST_GUILESS_MAIN(TestSlideListEdits)
#include "tst_slidelistedits.moc"
