// Editing the slideshow on the real main window: appending, dropping, inserting, deleting,
// adding all, files from a file manager and the rotate button, with the strips following.
#include "app/SetupForm.h"
#include "editor/SlideshowEditing.h"
#include "editor/SlideshowHistory.h"
#include "editor/StripModel.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailStrip.h"
#include "platform/AppContext.h"
#include "support/ExifTestFiles.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// FakeContext supplies context and dialogs; dir is declared before window, so it exists by the
// time XDG_CACHE_HOME is pointed into it before FormLoad runs.
struct Harness : FakeContext {
    QTemporaryDir dir;
    SetupForm window{context};
    QStringList sources;

    explicit Harness(int pictures = 0) {
        qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
        window.FormLoad(QString());
        for (int i = 0; i < pictures; ++i) {
            // Zero-padded to two digits, as pic00.jpg, pic01.jpg, so the names compare as text in
            // number order.
            sources << dir.filePath(QStringLiteral("pic%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            // Each picture is 32 by 16, which the rotate tests expect to read back as 16 by 32.
            ExifTestFiles::WriteJpeg(sources.last(), 32, 16);
        }
        window.strips().setSourceList(sources);
    }
    SlideshowEditing& editing() { return window.editing(); }
    Slideshow& show() { return window.slideshow(); }
    ThumbnailStrip* sourceStrip() { return window.strips().sourceStrip(); }
    ThumbnailStrip* slideStrip() { return window.strips().slideshowStrip(); }
    QStringList names() {
        QStringList list;
        for (const Slide& slide : show().slides)
            list << slide.Name;
        return list;
    }
    // The slides get bare names, the slideshow strip is refilled to match, and history is reset so
    // undo starts from this list.
    void fill(const QStringList& names) {
        show().slides.clear();
        for (const QString& name : names) {
            Slide slide;
            slide.Name = name;
            show().slides.append(slide);
        }
        window.strips().FillStrip(StripKind::Slideshow);
        window.history().Reset();
    }
    // A missing action counts as disabled rather than crashing.
    bool enabled(const char* name) {
        QAction* action = window.findChild<QAction*>(QLatin1String(name));
        return action && action->isEnabled();
    }
    // The label shows the selection as "n of total", counted from 1.
    QString counter() { return window.findChild<QLabel*>("lblGrid2")->text(); }
    // Columns scroll by firstVisibleColumn; with 50-pixel cells, column 3 and column 1 first in
    // view, the point is (125, 25).
    QPoint cellCentre(ThumbnailStrip* strip, int column) {
        const int cell = strip->cellPixels();
        return QPoint((column - strip->firstVisibleColumn()) * cell + cell / 2, cell / 2);
    }
};

QStringList Empty(int n) {
    return QStringList(n, QString());
}

} // namespace

class TestSlideshowEditing : public QObject {
    Q_OBJECT
private slots:
    // A right click on source cell 1 appends that picture into slot 0, the first free slot, and
    // marks the source; SelectedSlide stays 4 while the source selection and path follow the
    // click.
    void rightClickAppends() {
        Harness h(3);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        h.window.selection().SelectedSlide = 4;
        QTest::mousePress(h.sourceStrip()->viewport(), Qt::RightButton, {},
                          h.cellCentre(h.sourceStrip(), 1));
        QCOMPARE(h.show().slides.at(0).Name, h.sources.at(1));
        QVERIFY(h.sourceStrip()->model().marked(1));
        QVERIFY(!h.sourceStrip()->model().marked(0));
        QCOMPARE(h.window.selection().SelectedSource, 1);
        QCOMPARE(h.window.selection().SelectedSlide, 4);
        QCOMPARE(h.window.selection().SelectedPicturePath, h.sources.at(1));
        QVERIFY(h.show().SlideshowChanged);
        QVERIFY(h.enabled("menuSaveslideshow"));
        QVERIFY(h.enabled("menuPlay"));
    }

    // Ten full slots leave no free slot, so the picture makes an eleventh, and the strip scrolls
    // until it shows, here with column 3 first in view.
    void appendAfterTenScrolls() {
        Harness h(1);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        h.fill(QStringList(10, h.sources.first()));
        h.editing().SourcePressed(0, false);
        QCOMPARE(h.show().slides.size(), 11);
        QCOMPARE(h.slideStrip()->model().count(), 11);
        QCOMPARE(h.show().slides.at(10).Name, h.sources.first());
        QCOMPARE(h.slideStrip()->firstVisibleColumn(), 3);
    }

    // Slot 0 is given a Time and Zoom so the drop can be seen to clear them.
    void dropReplacesTheSlot() {
        Harness h(2);
        h.fill(QStringList{h.sources.at(0)} + Empty(7));
        h.show().slides[0].Time = "9";
        h.show().slides[0].Zoom = "30,5,5";
        h.show().SlideshowChanged = false;
        // Source 1 is dropped on slot 0, and DragFinished(true) completes the drag.
        h.editing().OLEDragDrop(1, 0);
        h.editing().DragFinished(true);
        QCOMPARE(h.show().slides.at(0).Name, h.sources.at(1));
        QVERIFY(h.show().slides.at(0).Time.isEmpty() && h.show().slides.at(0).Zoom.isEmpty());
        QVERIFY(h.sourceStrip()->model().marked(1));
        QCOMPARE(h.window.selection().SelectedSlide, 0);
        QCOMPARE(h.window.selection().SelectedPicturePath, h.sources.at(1));
        QVERIFY(h.show().SlideshowChanged);
        QVERIFY(h.enabled("menuSaveslideshow"));

        // Right of the last slot: one more slot for the picture.
        h.editing().OLEDragDrop(0, 8);
        // Slot 8 is past the eight slots 0 to 7, so the list and the strip grow to 9.
        QCOMPARE(h.show().slides.size(), 9);
        QCOMPARE(h.show().slides.at(8).Name, h.sources.at(0));
        QCOMPARE(h.slideStrip()->model().count(), 9);
    }

    // MenuInsert opens an empty slot at the selected slot 0, and the counter then reads 1 of 9.
    void insertAtSlotZero() {
        Harness h;
        h.fill(QStringList{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg"} + Empty(5));
        h.window.selection().SelectedSlide = 0;
        h.editing().MenuInsert();
        const QStringList expected = QStringList{"", "/p/A.jpg", "/p/B.jpg", "/p/C.jpg"} + Empty(5);
        QCOMPARE(h.names(), expected);
        QCOMPARE(h.slideStrip()->model().count(), 9);
        QCOMPARE(h.window.selection().SelectedSlide, 0);
        QCOMPARE(h.counter(), QString("1 of 9"));
        QVERIFY(h.enabled("menuDeleteSlide"));
    }

    // The first delete empties slot 0 and the copy made by the press moves left from slot 1; the
    // second delete leaves eight empty slots and the strip still eight cells long.
    void deleteTheOnlyPicture() {
        Harness h(1);
        h.fill(QStringList{h.sources.at(0)} + Empty(7));
        h.editing().SourcePressed(0, false); // marks the source cell, fills slot 1
        h.window.selection().SelectedSlide = 0;
        h.editing().MenuDelete();
        QCOMPARE(h.show().slides.at(0).Name, h.sources.at(0)); // slot 1 moved left
        h.editing().MenuDelete();
        QCOMPARE(h.names(), Empty(8));
        QCOMPARE(h.slideStrip()->model().count(), 8);
        QCOMPARE(h.window.selection().SelectedSlide, 0);
        QCOMPARE(h.counter(), QString("1 of 8"));
        // The first delete of that picture already turned its caption black.
        QVERIFY(!h.sourceStrip()->model().marked(0));
    }

    // A slideshow name ending in (EXP) makes the Delete and Insert keys do nothing.
    void keysIgnoredForAnExportedSlideshow() {
        Harness h;
        h.fill(QStringList{"/p/A.jpg", "/p/B.jpg"} + Empty(6));
        h.window.findChild<QComboBox*>("cmbSlideshow")->setEditText("Holiday(EXP)");
        h.editing().KeyReleased(Qt::Key_Delete);
        h.editing().KeyReleased(Qt::Key_Insert);
        QCOMPARE(h.show().slides.size(), 8);
        QCOMPARE(h.show().slides.at(0).Name, QString("/p/A.jpg"));
        h.window.findChild<QComboBox*>("cmbSlideshow")->setEditText("Holiday");
        // Under a plain name the same key removes slot 0, so B moves up to it.
        h.editing().KeyReleased(Qt::Key_Delete);
        QCOMPARE(h.show().slides.at(0).Name, QString("/p/B.jpg"));
    }

    // MenuAdd puts all twenty sources after C, drops the 25 empty slots, marks every source and
    // moves the selection from 5 back to 0.
    void addAllOntoThree() {
        Harness h(20);
        h.fill(QStringList{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg"} + Empty(25));
        h.window.selection().SelectedSlide = 5;
        h.editing().MenuAdd();
        QCOMPARE(h.show().slides.size(), 23);
        QCOMPARE(h.names().mid(3), h.sources);
        QCOMPARE(h.slideStrip()->model().count(), 23);
        for (int i = 0; i < 20; ++i)
            QVERIFY(h.sourceStrip()->model().marked(i));
        QCOMPARE(h.window.selection().SelectedSlide, 0);
        QVERIFY(h.show().SlideshowChanged);
    }

    // With no source pictures the user gets a message and the eight-slot list stays unchanged.
    void addAllWithoutPictures() {
        Harness h;
        h.editing().MenuAdd();
        QCOMPARE(h.dialogs.messages(), QStringList{"No slides available"});
        QCOMPARE(h.show().slides.size(), 8);
        QVERIFY(!h.show().SlideshowChanged);
    }

    // The folder and the text file are refused, while a and b are placed from slot 1: a replaces
    // B, b is inserted after it, and the list grows from 8 to 9.
    void filesDroppedFromAFileManager() {
        Harness h;
        h.fill(QStringList{"/p/A.jpg", "/p/B.jpg"} + Empty(6));
        const QString a = h.dir.filePath("a.jpg");
        const QString b = h.dir.filePath("b.bmp");
        QVERIFY(ExifTestFiles::WriteJpeg(a));
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(b, "BMP"));
        QVERIFY(WriteBytes(h.dir.filePath("notes.txt"), "x"));
        QVERIFY(QDir(h.dir.path()).mkdir("sub"));
        const QList<QUrl> urls{QUrl::fromLocalFile(a), QUrl::fromLocalFile(h.dir.filePath("sub")),
                               QUrl::fromLocalFile(h.dir.filePath("notes.txt")),
                               QUrl::fromLocalFile(b)};
        // Dropped as the strip hands them on.
        emit h.slideStrip()->filesDropped(urls, 1);
        QCOMPARE(h.names().mid(0, 4), (QStringList{"/p/A.jpg", a, b, ""}));
        QCOMPARE(h.show().slides.size(), 9);
        QCOMPARE(h.slideStrip()->model().count(), 9);
        QCOMPARE(h.window.selection().SelectedSlide, 1);
        QVERIFY(h.show().SlideshowChanged);
        // Both refusals appear in one message.
        QCOMPARE(h.dialogs.messages().size(), 1);
        QVERIFY(h.dialogs.messages().first().contains("sub (a folder)"));
        QVERIFY(h.dialogs.messages().first().contains("notes.txt (not a picture)"));

        // Nothing but refusals changes nothing.
        h.show().SlideshowChanged = false;
        // A drop that holds only a folder leaves slot 0 and the flag alone but still shows a
        // second message.
        emit h.slideStrip()->filesDropped({QUrl::fromLocalFile(h.dir.filePath("sub"))}, 0);
        QCOMPARE(h.show().slides.at(0).Name, QString("/p/A.jpg"));
        QVERIFY(!h.show().SlideshowChanged);
        QCOMPARE(h.dialogs.messages().size(), 2);
    }

    // Shift+click selects a run, Ctrl+click one more or one less; a display time, a
    // transition and a delete then take all of them, and undo brings them back.
    void severalSelectedTakeEditsTogether() {
        Harness h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        h.fill(QStringList{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg", "/p/D.jpg", "/p/E.jpg"} + Empty(3));
        QWidget* cells = h.slideStrip()->viewport();
        // A plain click on 1 and a Shift+click on 3 select 1 to 3, and the selected slide is the
        // last one clicked.
        QTest::mouseClick(cells, Qt::LeftButton, {}, h.cellCentre(h.slideStrip(), 1));
        QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier,
                          h.cellCentre(h.slideStrip(), 3));
        QCOMPARE(h.slideStrip()->selectedColumns(), (QList<int>{1, 2, 3}));
        QCOMPARE(h.window.selection().SelectedSlide, 3);
        // Ctrl+click on 2 removes it and Ctrl+click on 4 adds it, leaving 1, 3 and 4.
        QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier,
                          h.cellCentre(h.slideStrip(), 2));
        QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier,
                          h.cellCentre(h.slideStrip(), 4));
        QCOMPARE(h.slideStrip()->selectedColumns(), (QList<int>{1, 3, 4}));
        QCOMPARE(h.window.selection().SelectedSlides, (QList<int>{1, 3, 4}));

        // Both combo choices reach slots 1, 3 and 4 only; the other slots keep empty fields.
        emit h.window.findChild<QComboBox*>("cmbDisplayTime")->activated(8);
        emit h.window.findChild<QComboBox*>("cmbTrans")->activated(2);
        const QString transition = h.window.findChild<QComboBox*>("cmbTrans")->itemText(2);
        for (int slot = 0; slot < 5; ++slot) {
            const bool chosen = slot == 1 || slot == 3 || slot == 4;
            QCOMPARE(h.show().slides.at(slot).Time, chosen ? QString("8") : QString());
            QCOMPARE(h.show().slides.at(slot).Transition, chosen ? transition : QString());
        }
        const QVector<Slide> before = h.show().slides;
        // Deleting the three leaves A and C, padded to eight, with the selection on slot 1.
        h.editing().MenuDelete();
        QCOMPARE(h.names(), (QStringList{"/p/A.jpg", "/p/C.jpg"} + Empty(6)));
        QCOMPARE(h.slideStrip()->model().count(), 8);
        QCOMPARE(h.slideStrip()->selectedColumns(), QList<int>{1});
        QCOMPARE(h.window.selection().SelectedSlide, 1);
        // A single undo brings back all three slides with their fields.
        h.window.findChild<QAction*>("menuUndo")->trigger();
        QCOMPARE(h.show().slides, before);

        // A plain click on one of several selected keeps them until the button is let go.
        h.slideStrip()->selectColumns({0, 2}, 0);
        QTest::mousePress(cells, Qt::LeftButton, {}, h.cellCentre(h.slideStrip(), 2));
        QCOMPARE(h.slideStrip()->selectedColumns(), (QList<int>{0, 2}));
        QTest::mouseRelease(cells, Qt::LeftButton, {}, h.cellCentre(h.slideStrip(), 2));
        QCOMPARE(h.slideStrip()->selectedColumns(), QList<int>{2});
    }

    // Slots dragged along the strip land in the gap nearest the pointer, moved or (Ctrl)
    // copied with all their fields, and stay selected there.
    void draggedSlotsMoveOrCopy_data() {
        QTest::addColumn<QList<int>>("dragged");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("one forward")
            << QList<int>{0} << 3 << false << QStringList{"B", "C", "A", "D", "E", "", "", ""}
            << QList<int>{2};
        QTest::newRow("two backward")
            << QList<int>{3, 4} << 1 << false << QStringList{"A", "D", "E", "B", "C", "", "", ""}
            << QList<int>{1, 2};
        QTest::newRow("ctrl copies")
            << QList<int>{1} << 5 << true << QStringList{"A", "B", "C", "D", "E", "B", "", "", ""}
            << QList<int>{5};
    }
    void draggedSlotsMoveOrCopy() {
        QFETCH(QList<int>, dragged);
        QFETCH(int, gap);
        QFETCH(bool, copy);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, selected);
        Harness h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        h.fill(QStringList{"/p/A.jpg", "/p/B.jpg", "/p/C.jpg", "/p/D.jpg", "/p/E.jpg"} + Empty(3));
        for (int slot = 0; slot < 5; ++slot)
            h.show().slides[slot].Time = QString::number(slot + 2);
        // History is reset after the time edits so that one undo returns exactly to before.
        h.window.history().Reset();
        const QVector<Slide> before = h.show().slides;
        h.slideStrip()->selectColumns(dragged, dragged.first());

        QMimeData mime;
        // The strip's own MIME data carries the dragged columns, as a drag inside the strip would.
        mime.setData(ThumbnailStrip::SlotColumnsMime, ThumbnailStrip::SlotColumnsData(dragged));
        // Just right of the line between the cells before and after gap.
        const QPointF at(gap * h.slideStrip()->cellPixels() + 3, 10);
        const Qt::KeyboardModifiers keys = copy ? Qt::ControlModifier : Qt::NoModifier;
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton,
                              keys);
        QApplication::sendEvent(h.slideStrip()->viewport(), &enter);
        // Ctrl turns the offered action from a move into a copy.
        QCOMPARE(enter.dropAction(), copy ? Qt::CopyAction : Qt::MoveAction);
        QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, keys);
        QCOMPARE(h.slideStrip()->gapAt(at.toPoint()), gap);
        QApplication::sendEvent(h.slideStrip()->viewport(), &drop);
        QVERIFY(drop.isAccepted());

        QCOMPARE(h.show().slides.size(), expected.size());
        for (int slot = 0; slot < expected.size(); ++slot) {
            const QString letter = expected.at(slot);
            // An expected letter maps back to its original slot, so C is slot 2, and an empty name
            // means a default Slide.
            const int from = letter.isEmpty() ? -1 : letter.at(0).unicode() - 'A';
            QCOMPARE(h.show().slides.at(slot), from < 0 ? Slide() : before.at(from));
        }
        QCOMPARE(h.slideStrip()->model().count(), expected.size());
        QCOMPARE(h.slideStrip()->selectedColumns(), selected);
        QCOMPARE(h.window.selection().SelectedSlide, selected.first());
        QVERIFY(h.show().SlideshowChanged);
        h.window.findChild<QAction*>("menuUndo")->trigger();
        QCOMPARE(h.show().slides, before);
    }

    // A drag held at the right end of the strip scrolls it on, and stops when it leaves.
    void dragAtTheEndScrolls() {
        // Thirty slots are more than the strip shows, so it has room to scroll.
        Harness h;
        h.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.window));
        h.fill(QStringList(30, "/p/A.jpg"));
        ThumbnailStrip* strip = h.slideStrip();
        QMimeData mime;
        mime.setData(ThumbnailStrip::SlotColumnsMime, ThumbnailStrip::SlotColumnsData({0}));
        // 2 pixels inside the right edge of the viewport, where a held drag should scroll the
        // strip.
        const QPoint end(strip->viewport()->width() - 2, 10);
        QDragEnterEvent enter(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip->viewport(), &enter);
        QDragMoveEvent move(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::MoveAction);
        // QTRY_VERIFY waits while scrolling happens over time.
        QTRY_VERIFY(strip->firstVisibleColumn() >= 2);
        QDragLeaveEvent leave;
        QApplication::sendEvent(strip->viewport(), &leave);
        // After the drag leaves, 600 ms pass with the first visible column unchanged, so the
        // scrolling has stopped.
        const int stopped = strip->firstVisibleColumn();
        QTest::qWait(600);
        QCOMPARE(strip->firstVisibleColumn(), stopped);
    }

    // A double-click on either strip asks for the preview, so two clicks give two signals.
    void doubleClickAsksForThePreview() {
        Harness h(1);
        QSignalSpy requested(&h.editing(), &SlideshowEditing::previewRequested);
        emit h.sourceStrip()->cellDoubleClicked(0);
        emit h.slideStrip()->cellDoubleClicked(3);
        QCOMPARE(requested.size(), 2);
    }

    void rotateTurnsTheFile() {
        Harness h(1);
        // The press selects source 0, which enables the rotate button.
        h.editing().SourcePressed(0, true);
        QToolButton* rotate = h.window.strips().rotateButton();
        QVERIFY(rotate->isEnabled());
        rotate->click();
        // The 32 by 16 picture now reads as 16 by 32, and no error was shown.
        QCOMPARE(QImageReader(h.sources.at(0)).size(), QSize(16, 32));
        QVERIFY(h.dialogs.messages().isEmpty());
    }

    // The button turns the pictures that can be written again without loss, in their type.
    void rotateTurnsEveryLosslessType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("quality");
        QTest::newRow("png") << "shot.png" << -1;
        QTest::newRow("bmp") << "old.bmp" << -1;
        QTest::newRow("tiff") << "scan.tif" << -1;
        QTest::newRow("lossless webp") << "sticker.webp" << 100;
    }
    void rotateTurnsEveryLosslessType() {
        QFETCH(QString, name);
        QFETCH(int, quality);
        Harness h;
        const QString path = h.dir.filePath(name);
        QImage picture(32, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path, nullptr, quality));
        // The format is read before rotating so the rotated file can be checked to keep the same
        // type.
        const QByteArray format = QImageReader(path).format();
        h.sources = {path};
        h.window.strips().setSourceList(h.sources);
        h.editing().SourcePressed(0, true);
        QToolButton* rotate = h.window.strips().rotateButton();
        QVERIFY(rotate->isEnabled());
        rotate->click();
        QVERIFY(h.dialogs.messages().isEmpty());
        QImageReader turned(path);
        QCOMPARE(turned.size(), QSize(16, 32));
        QCOMPARE(turned.format(), format);
    }

    // Half the JPEG is cut off, so rotating must fail, leave the bytes exactly as they were and
    // show one message.
    void rotateDamagedLeavesTheFile() {
        Harness h(1);
        QByteArray bytes = ReadBytes(h.sources.at(0));
        bytes.truncate(bytes.size() / 2);
        QVERIFY(WriteBytes(h.sources.at(0), bytes));
        h.editing().SourcePressed(0, true);
        h.window.strips().rotateButton()->click();
        QCOMPARE(ReadBytes(h.sources.at(0)), bytes);
        QCOMPARE(h.dialogs.messages().size(), 1);
    }
};

// The tests show windows and send mouse and drag events, so they need a full widget application.
QTEST_MAIN(TestSlideshowEditing)
#include "tst_slideshowediting.moc"
