// Undo and Redo of the slideshow's edits on the real main window: each edit, made the way
// the user makes it, is taken back to exactly the slots before it and made again.
#include "app/SetupForm.h"
#include "app/SlideshowSession.h"
#include "editor/EditorChange.h"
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
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Members are built in declaration order: the FakeContext base comes first, so window can take its
// context, and dir comes before window, so the temporary folder is removed only after the window
// is destroyed.
struct Harness : FakeContext {
    QTemporaryDir dir;
    SetupForm window{context};
    QStringList sources;

    Harness() {
        // XDG_CACHE_HOME is set before FormLoad, so anything the window places in the standard
        // cache location lands inside the temporary folder.
        qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
        window.FormLoad(QString());
        // Writes pic0.jpg to pic2.jpg as 32 by 16 JPEGs, which become source entries 0 to 2 for
        // the edits that take a source index.
        for (int i = 0; i < 3; ++i) {
            sources << dir.filePath(QStringLiteral("pic%1.jpg").arg(i));
            ExifTestFiles::WriteJpeg(sources.last(), 32, 16);
        }
        window.strips().setSourceList(sources);
    }
    Slideshow& show() { return window.slideshow(); }
    SlideshowEditing& editing() { return window.editing(); }
    // Three slides with every field set, then empty slots; as if just opened.
    void fill() {
        // Clears first so fill leaves the same nine slots, whatever the window loaded before it.
        show().slides.clear();
        for (int i = 0; i < 3; ++i) {
            Slide slide;
            // 'A' + i gives the names /p/A.jpg, /p/B.jpg and /p/C.jpg, so any shift of slots shows
            // up in the slide comparisons.
            slide.Name = QStringLiteral("/p/%1.jpg").arg(QChar('A' + i));
            slide.Time = QString::number(4 + i);
            // For i = 1 this gives "30,101,101"; each slide differs in every field, so an edit to
            // one field is caught.
            slide.Zoom = QStringLiteral("30,%1,%1").arg(100 + i);
            slide.Transition = QStringLiteral("Fade");
            slide.spare = QStringLiteral("s%1").arg(i);
            slide.Position = QString::number(10 * i + 12);
            show().slides.append(slide);
        }
        // Growing to nine appends six default slides, the empty slots that insert, append and drop
        // edits can use.
        show().slides.resize(9);
        // The strip is filled from the new slots here because stripFollows later compares them
        // name by name.
        window.strips().FillStrip(StripKind::Slideshow);
        // Clearing the flag and resetting history makes this the unedited starting point: the
        // tests expect Undo to be disabled, and expect that undoing back to this state leaves
        // nothing to save.
        show().SlideshowChanged = false;
        window.history().Reset();
    }
    // Selects through SlotPressed, as a click does, so the next edit acts on that slot.
    void select(int slot) { editing().SlotPressed(slot); }
    void trigger(const char* name) { window.findChild<QAction*>(QLatin1String(name))->trigger(); }
    // Returns false both for a missing action and for a disabled one.
    bool enabled(const char* name) {
        QAction* action = window.findChild<QAction*>(QLatin1String(name));
        return action && action->isEnabled();
    }
    template <typename T> T* find(const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }
    // The slideshow strip shows the slots as they are.
    bool stripFollows() {
        StripModel& model = window.strips().slideshowStrip()->model();
        if (model.count() != show().slides.size())
            return false;
        for (int i = 0; i < model.count(); ++i) {
            if (model.path(i) != show().slides.at(i).Name)
                return false;
        }
        return true;
    }
};

using Edit = std::function<void(Harness&)>;

} // namespace

// Registers std::function with the meta-type system so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Edit)

class TestSlideshowHistory : public QObject {
    Q_OBJECT
private slots:
    // Each row is one edit made through the same call, signal or menu the user reaches, and it
    // runs on a fresh Harness in the test below.
    void undoRestoresTheSlotsAndRedoTheEdit_data() {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("insert") << Edit([](Harness& h) {
            h.select(1);
            h.editing().MenuInsert();
        });
        QTest::newRow("delete") << Edit([](Harness& h) {
            h.select(1);
            h.editing().MenuDelete();
        });
        QTest::newRow("delete key") << Edit([](Harness& h) {
            h.select(0);
            h.editing().KeyReleased(Qt::Key_Delete);
        });
        QTest::newRow("append") << Edit([](Harness& h) { h.editing().SourcePressed(2, false); });
        // The drag-and-drop is made in two calls: the drop, then the end of the drag.
        QTest::newRow("drop from the source strip") << Edit([](Harness& h) {
            h.editing().OLEDragDrop(0, 1);
            h.editing().DragFinished(true);
        });
        QTest::newRow("files dropped") << Edit([](Harness& h) {
            emit h.window.strips().slideshowStrip()->filesDropped(
                {QUrl::fromLocalFile(h.sources.at(1)), QUrl::fromLocalFile(h.sources.at(2))}, 2);
        });
        QTest::newRow("add all") << Edit([](Harness& h) { h.editing().MenuAdd(); });
        QTest::newRow("display time") << Edit([](Harness& h) {
            h.select(1);
            emit h.find<QComboBox>("cmbDisplayTime")->activated(8);
        });
        QTest::newRow("transition") << Edit([](Harness& h) {
            h.select(2);
            emit h.find<QComboBox>("cmbTrans")->activated(0);
        });
        QTest::newRow("zoom time") << Edit([](Harness& h) {
            h.select(0);
            emit h.find<QComboBox>("cmbPreZoom")->activated(7);
        });
        QTest::newRow("clear zoom") << Edit([](Harness& h) {
            h.select(1);
            emit h.find<QPushButton>("btnClearZoom")->clicked();
        });
        QTest::newRow("sound off") << Edit([](Harness& h) {
            h.select(2);
            emit h.find<QPushButton>("btnOff")->clicked();
        });
        QTest::newRow("reset pictures") << Edit([](Harness& h) {
            // An Ok answer is queued before the click so the reset's confirmation goes through.
            h.dialogs.answers << Dialogs::Answer::Ok;
            emit h.find<QPushButton>("btnResetPix")->clicked();
        });
        QTest::newRow("reset sounds") << Edit([](Harness& h) {
            h.dialogs.answers << Dialogs::Answer::Ok;
            emit h.find<QPushButton>("btnResetSound")->clicked();
        });
        // A show in record mode writes each slide it passes: one step for the whole show.
        QTest::newRow("a recorded show") << Edit([](Harness& h) {
            // StartShowRun opens the step; each MarkSlideshowChanged with Join::ShowRun then joins
            // it, so one Undo takes back all three slides.
            h.window.history().StartShowRun();
            for (int slot = 0; slot < 3; ++slot) {
                h.show().slides[slot].Time = QStringLiteral("2.5");
                h.show().slides[slot].Transition = QStringLiteral("Wipe down");
                MarkSlideshowChanged(h.show(), h.window.controls(),
                                     SlideshowHistory::Join::ShowRun);
            }
        });
    }
    // Snapshots before and after the edit, then checks that Undo returns to the first snapshot
    // with the changed flag cleared, and Redo returns to the second with it set, with the two menu
    // actions enabled in turn.
    void undoRestoresTheSlotsAndRedoTheEdit() {
        QFETCH(Edit, edit);
        Harness h;
        h.fill();
        const QVector<Slide> before = h.show().slides;
        QVERIFY(!h.enabled("menuUndo"));
        edit(h);
        const QVector<Slide> after = h.show().slides;
        // Guards against a row that changes nothing, which would let the Undo and Redo checks pass
        // trivially.
        QVERIFY(after != before);
        QVERIFY(h.show().SlideshowChanged);
        QVERIFY(h.enabled("menuUndo"));
        QVERIFY(!h.enabled("menuRedo"));

        h.trigger("menuUndo");
        QCOMPARE(h.show().slides, before);
        // The strip must be refilled by Undo itself, not only the slots.
        QVERIFY(h.stripFollows());
        // Back as it was opened: nothing to save.
        QVERIFY(!h.show().SlideshowChanged);
        QVERIFY(!h.enabled("menuUndo"));
        QVERIFY(h.enabled("menuRedo"));

        h.trigger("menuRedo");
        QCOMPARE(h.show().slides, after);
        QVERIFY(h.stripFollows());
        QVERIFY(h.show().SlideshowChanged);
        QVERIFY(h.enabled("menuUndo"));
        QVERIFY(!h.enabled("menuRedo"));
    }

    // Edits undo one at a time, latest first, and a new edit drops what was undone.
    void stepsUndoInTurn() {
        Harness h;
        h.fill();
        const QVector<Slide> start = h.show().slides;
        h.select(0);
        emit h.find<QComboBox>("cmbDisplayTime")->activated(3);
        const QVector<Slide> timed = h.show().slides;
        h.editing().MenuDelete();
        h.trigger("menuUndo");
        QCOMPARE(h.show().slides, timed);
        h.trigger("menuUndo");
        QCOMPARE(h.show().slides, start);
        h.trigger("menuRedo");
        QCOMPARE(h.show().slides, timed);
        h.editing().MenuInsert();
        QVERIFY(!h.enabled("menuRedo"));
        h.trigger("menuUndo");
        QCOMPARE(h.show().slides, timed);
    }

    // Undoing past a save leaves the slideshow to be saved again; redoing back to it does
    // not. A new slideshow starts with nothing to undo.
    void saveAndNewSlideshow() {
        Harness h;
        // Points the save folder at the temporary folder, so saving under the name typed in
        // cmbSlideshow writes Trip.ssh there.
        h.context.slideshowFolder = h.dir.path();
        h.fill();
        h.window.findChild<QComboBox*>("cmbSlideshow")->setEditText("Trip");
        h.select(1);
        h.editing().MenuDelete();
        h.trigger("menuSaveslideshow");
        QVERIFY(QFileInfo::exists(h.dir.filePath("Trip.ssh")));
        // Saving clears the changed flag, which is what Undo and Redo are then measured against.
        QVERIFY(!h.show().SlideshowChanged);
        h.trigger("menuUndo");
        QVERIFY(h.show().SlideshowChanged);
        h.trigger("menuRedo");
        QVERIFY(!h.show().SlideshowChanged);

        h.trigger("menuUndo");
        // After the second Undo there is an unsaved change, so a No answer is queued for the
        // dialog New Slideshow shows.
        h.dialogs.answers << Dialogs::Answer::No;
        h.trigger("menuNewSlideshow");
        QVERIFY(!h.enabled("menuUndo"));
        QVERIFY(!h.enabled("menuRedo"));
        // With the history emptied, this Undo does nothing, and the slots stay default slides of
        // the same count.
        h.trigger("menuUndo");
        QCOMPARE(h.show().slides, QVector<Slide>(h.show().slides.size()));
    }
};

// QTEST_MAIN creates the application object and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSlideshowHistory)
#include "tst_slideshowhistory.moc"
