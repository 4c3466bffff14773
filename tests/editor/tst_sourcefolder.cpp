// Opening a source folder in the main window: the listing, its order, the slots it gives the
// slideshow, the counters, and folders that are missing, empty, huge or hold bad files.
#include "app/SetupForm.h"
#include "editor/SourceFolder.h"
#include "editor/StripModel.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailStrip.h"
#include "pictures/CellThumbnail.h"
#include "pictures/ThumbnailCache.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

struct Harness : FakeContext {
    QTemporaryDir dir;
    // The placeholders' folder is known before the window is made, as at start-up.
    const bool placed = (context.programFolder = QStringLiteral(ORRISDECK_PROGRAM_DIR), true);
    SetupForm window{context};

    // The window is loaded with an empty argument, so every test starts from the same state.
    Harness() { window.FormLoad(QString()); }
    QString folder(const QString& name) const { return dir.filePath(name); }
    // Opens folder through the menu, answering the folder picker; waits for the listing.
    bool open(const QString& folder) {
        dialogs.folders << folder;
        window.findChild<QAction*>(QStringLiteral("menuOpenSource"))->trigger();
        return QTest::qWaitFor([this] { return !window.sourceFolder().listing(); }, 10000);
    }
    QString label(const char* name) const {
        return window.findChild<QLabel*>(QLatin1String(name))->text();
    }
    const QStringList& sourceList() { return window.strips().SourceList(); }
};

// Writes a 40 by 30 picture under each name into folder, creating the folder first; it returns
// false on the first write that fails.
bool MakeFiles(const QString& folder, const QStringList& names) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& name : names) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder + QLatin1Char('/') + name;
        // Qt writes JPEG, BMP, PNG, WebP and TIFF; other names get text, a damaged picture.
        const QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
        const bool writable = QImageWriter::supportedImageFormats().contains(format);
        if (!(writable ? image.save(path, format.constData()) : WriteBytes(path, "text")))
            return false;
    }
    return true;
}

// Adds the folder to each name but keeps empty names empty, so Prefixed(f, {"a.jpg", ""}) gives {f
// + "/a.jpg", ""}, matching the empty entries of the source list.
QStringList Prefixed(const QString& folder, const QStringList& names) {
    QStringList paths;
    for (const QString& name : names)
        paths << (name.isEmpty() ? QString() : folder + QLatin1Char('/') + name);
    return paths;
}

} // namespace

class TestSourceFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsPicturesPanoramasFirstInNaturalOrder();
    void listsEveryPictureType();
    void manyPicturesMakeOnlyTheCellsInView();
    void badFolders_data();
    void badFolders();
    void cancelledPickerChangesNothing();
    void secondFolderKeepsTheSlidesWithPictures();
    void thousandsOfFilesAreListedInSteps();
    void badFilesShowGreyCells();
    void pictureDeletedAfterListingShowsMissing();
    void counters_data();
    void counters();
    void slideshowHighlightFollowsTheFocus();

private:
    // The cache folder lives as long as the test object, so every test function shares it.
    QTemporaryDir cache_;
};

void TestSourceFolder::initTestCase() {
    // Set once before any test, so the thumbnail caches that XDG_CACHE_HOME locates go into the
    // temporary folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
}

void TestSourceFolder::listsPicturesPanoramasFirstInNaturalOrder() {
    Harness h;
    const QString folder = h.folder("pics");
    // c.gif holds text, since MakeFiles writes text for it if Qt cannot write GIF, yet it is still
    // listed, because the listing goes by name; notes.txt is left out.
    QVERIFY(MakeFiles(folder, {"img10.jpg", "a.jpg", "b.bmp", "c.gif", "notes.txt", "img2.jpg",
                               "panorama_harbour.jpg"}));
    QVERIFY(h.open(folder));

    QCOMPARE(h.dialogs.shown.size(), 1);
    QCOMPARE(h.dialogs.shown[0].kind, QStringLiteral("pickFolder"));
    QCOMPARE(h.dialogs.shown[0].text, QStringLiteral("Select the folder containing your pictures"));
    // Panoramas come first, then natural order puts img2 before img10; six pictures are followed
    // by two empty entries, eight in all.
    QCOMPARE(h.sourceList(), Prefixed(folder, {"panorama_harbour.jpg", "a.jpg", "b.bmp", "c.gif",
                                               "img2.jpg", "img10.jpg", "", ""}));
    QCOMPARE(h.context.pictureFolder, folder);
    QCOMPARE(h.label("lblSource"), folder);
    QVERIFY(h.window.findChild<QLabel*>("lblSource")->isEnabled());
    // The empty slideshow gets one empty slot per entry; the first picture is selected.
    QCOMPARE(h.window.slideshow().slides.size(), 8);
    QCOMPARE(h.label("lblGrid1"), QStringLiteral("1 of 8"));
    QCOMPARE(h.label("lblGrid2"), QStringLiteral("8"));
    QCOMPARE(h.window.selection().SelectedSource, 0);
    QCOMPARE(h.window.strips().sourceStrip()->currentColumn(), 0);
    // The progress bar is hidden once the listing ends.
    QVERIFY(!h.window.findChild<QWidget*>("ProgressBar1")->isVisible());
}

void TestSourceFolder::listsEveryPictureType() {
    Harness h;
    const QString folder = h.folder("phone");
    // Extensions match in any letter case; the names are written in natural order, p1 to p14, so
    // the same list is the expected listing, with no empty entries.
    const QStringList pictures{"p1.jpg",  "p2.JPEG",  "p3.jpe",  "p4.jfif", "p5.heic",
                               "p6.HEIF", "p7.hif",   "p8.avif", "p9.png",  "p10.gif",
                               "p11.Bmp", "p12.webp", "p13.tif", "p14.TIFF"};
    QVERIFY(MakeFiles(folder,
                      QStringList{"notes.txt", "drawing.svg", "p0jpg", "p15.jpg.txt"} + pictures));
    QVERIFY(h.open(folder));
    QCOMPARE(h.sourceList(), Prefixed(folder, pictures));
    QCOMPARE(h.window.slideshow().slides.size(), pictures.size());
}

void TestSourceFolder::manyPicturesMakeOnlyTheCellsInView() {
    Harness h;
    // A shown window of a fixed size gives the strip a real view, which decides which cells are
    // made.
    h.window.resize(1024, 740);
    h.window.show();
    const QString folder = h.folder("thirty");
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << QStringLiteral("photo%1.jpg").arg(i);
    QVERIFY(MakeFiles(folder, names));
    QVERIFY(h.open(folder));

    SourceStripModel& model = h.window.strips().sourceModel();
    QCOMPARE(model.count(), 30);
    // Index 9 holds photo10.jpg: natural order, not text order, where photo10 would come right
    // after photo1.
    QCOMPARE(model.path(9), folder + QStringLiteral("/photo10.jpg"));
    QCOMPARE(h.window.slideshow().slides.size(), 30);
    QTRY_VERIFY(!model.cell(7).picture.isNull());
    // Past the first two views nothing is asked for until the strip scrolls there.
    QVERIFY(model.cell(25).picture.isNull());
    // A ticket of 0 shows that no thumbnail was ever requested for that cell.
    QCOMPARE(model.cell(25).ticket, 0u);
    // Scrolling to column 22 brings cells up to 29 into view, and those are then made.
    h.window.strips().sourceStrip()->scrollToColumn(22);
    QTRY_VERIFY(!model.cell(29).picture.isNull());
    QCOMPARE(h.window.strips().sourceStrip()->firstVisibleColumn(), 22);
}

void TestSourceFolder::badFolders_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("entries");
    // Each row gives the folder kind, the expected message with %1 standing for the folder (empty
    // for no message), and the number of empty source entries.
    QTest::newRow("vanished") << "vanished"
                              << "" << 0;
    QTest::newRow("empty") << "empty"
                           << "Folder '%1' is empty" << 0;
    QTest::newRow("only folders") << "folders"
                                  << "Folder '%1' is empty" << 0;
    QTest::newRow("no pictures") << "texts"
                                 << "Folder '%1' does not contain any picture files" << 8;
    QTest::newRow("unreadable") << "unreadable"
                                << "Folder '%1' cannot be read" << 0;
}

void TestSourceFolder::badFolders() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, entries);
    // The unreadable case cannot be made while running as root, so that row is skipped.
    if (kind == QLatin1String("unreadable") && geteuid() == 0)
        QSKIP("every folder is readable for root");
    Harness h;
    const QString folder = h.folder(kind);
    if (kind == QLatin1String("empty") || kind == QLatin1String("unreadable"))
        QVERIFY(QDir().mkpath(folder));
    if (kind == QLatin1String("folders"))
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner.jpg")));
    if (kind == QLatin1String("texts"))
        QVERIFY(MakeFiles(folder, {"notes.txt", "c.svg", "d.jpg.txt"}));
    if (kind == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(folder, QFileDevice::WriteOwner));

    QVERIFY(h.open(folder));
    // Permissions are restored straight after opening, before any check can fail and return, so
    // QTemporaryDir can still remove the folder.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList shown = h.dialogs.messages();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown, QStringList{message.arg(folder)});
        QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Warning);
    }
    // QStringList(entries, QString()) is entries empty strings: eight for the text-files row and
    // none for the others.
    QCOMPARE(h.sourceList(), QStringList(entries, QString()));
    // The strip shows a view of grey cells all the same, and nothing is left running.
    QVERIFY(!h.window.sourceFolder().listing());
    QVERIFY(!h.window.findChild<QWidget*>("ProgressBar1")->isVisible());
    QCOMPARE(h.window.selection().SelectedSource, 0);
}

void TestSourceFolder::cancelledPickerChangesNothing() {
    Harness h;
    const QString folder = h.folder("pics");
    QVERIFY(MakeFiles(folder, {"a.jpg"}));
    QVERIFY(h.open(folder));
    const QStringList before = h.sourceList();
    // An empty folder from the picker is a cancel: the list, the picture folder and the label all
    // stay the same.
    QVERIFY(h.open(QString()));
    QCOMPARE(h.sourceList(), before);
    QCOMPARE(h.context.pictureFolder, folder);
    QCOMPARE(h.label("lblSource"), folder);
}

void TestSourceFolder::secondFolderKeepsTheSlidesWithPictures() {
    Harness h;
    const QString first = h.folder("first");
    const QString second = h.folder("second");
    QVERIFY(MakeFiles(first, {"a.jpg", "b.jpg"}));
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("s%1.jpg").arg(i);
    QVERIFY(MakeFiles(second, many));
    QVERIFY(h.open(first));
    QVector<Slide>& slides = h.window.slideshow().slides;
    // Slot 1 is given a picture from the first folder and a time before the second folder is
    // opened.
    slides[1].Name = first + QStringLiteral("/b.jpg");
    slides[1].Time = QStringLiteral("7");

    QVERIFY(h.open(second));
    // Slot 1 keeps its picture from the first folder; 12 empty slots follow it.
    QCOMPARE(slides.size(), 2 + 12);
    QCOMPARE(slides[1].Name, first + QStringLiteral("/b.jpg"));
    QCOMPARE(slides[1].Time, QStringLiteral("7"));
    QCOMPARE(h.window.strips().slideModel().count(), 14);
    QCOMPARE(h.label("lblGrid2"), QStringLiteral("14"));
}

void TestSourceFolder::thousandsOfFilesAreListedInSteps() {
    Harness h;
    const QString folder = h.folder("huge");
    QVERIFY(QDir().mkpath(folder));
    // Ten thousand empty files, enough that the listing runs over many window events.
    for (int i = 0; i < 10000; ++i)
        QVERIFY(WriteBytes(QStringLiteral("%1/f%2.jpg").arg(folder).arg(i), QByteArray()));

    h.dialogs.folders << folder;
    h.window.findChild<QAction*>(QStringLiteral("menuOpenSource"))->trigger();
    // The command returns at once; the listing goes on between window events, showing
    // its progress, and the strip is filled once all names are read.
    QVERIFY(h.window.sourceFolder().listing());
    // isVisibleTo is used because the window itself is never shown.
    QVERIFY(h.window.findChild<QWidget*>("lblProgress")->isVisibleTo(&h.window));
    QTRY_VERIFY_WITH_TIMEOUT(!h.window.sourceFolder().listing(), 20000);
    QCOMPARE(h.sourceList().size(), 10000);
    // Natural order puts f1 and f2 right after f0, and f9999 last rather than f999.
    QCOMPARE(h.sourceList()[1], folder + QStringLiteral("/f1.jpg"));
    QCOMPARE(h.sourceList()[2], folder + QStringLiteral("/f2.jpg"));
    QCOMPARE(h.sourceList().last(), folder + QStringLiteral("/f9999.jpg"));
    QCOMPARE(h.window.slideshow().slides.size(), 10000);
    QVERIFY(h.dialogs.messages().isEmpty());
}

void TestSourceFolder::badFilesShowGreyCells() {
    Harness h;
    h.window.resize(1024, 740);
    h.window.show();
    const QString folder = h.folder("bad");
    QVERIFY(QDir().mkpath(folder));
    // Four bad files: empty, text, five bytes and a link to a file that does not exist.
    QVERIFY(WriteBytes(folder + QStringLiteral("/1empty.jpg"), QByteArray()));
    QVERIFY(WriteBytes(folder + QStringLiteral("/2text.jpg"), "this is no picture"));
    QVERIFY(
        WriteBytes(folder + QStringLiteral("/3cut.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00", 5)));
    QVERIFY(QFile::link(folder + QStringLiteral("/nowhere.jpg"),
                        folder + QStringLiteral("/4link.jpg")));
    QVERIFY(h.open(folder));

    QVERIFY(h.dialogs.messages().isEmpty());
    SourceStripModel& model = h.window.strips().sourceModel();
    QCOMPARE(model.count(), 8);
    QTRY_VERIFY(!model.cell(2).picture.isNull());
    // The expected grey square has the thumbnail size rounded up, so a size of 90.4 would give 91
    // pixels; columns 0 to 2 are compared with it.
    const QImage grey = GreyCellSquare(int(std::ceil(h.window.strips().geometry().thumbSize)));
    for (int column = 0; column < 3; ++column)
        QCOMPARE(model.cell(column).picture, grey);
    QVERIFY(h.dialogs.messages().isEmpty());
}

void TestSourceFolder::pictureDeletedAfterListingShowsMissing() {
    Harness h;
    h.window.resize(1024, 740);
    h.window.show();
    const QString folder = h.folder("pics");
    QStringList names;
    // arg(i, 2, 10, '0') pads to two digits, p00 to p19, so name order and natural order agree.
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    QVERIFY(MakeFiles(folder, names));
    QVERIFY(h.open(folder));
    // Gone before its cell came into view.
    const QString gone = folder + QStringLiteral("/p19.jpg");
    QVERIFY(QFile::remove(gone));
    h.window.strips().sourceStrip()->scrollToColumn(12);
    SourceStripModel& model = h.window.strips().sourceModel();
    QTRY_VERIFY(!model.cell(19).picture.isNull());
    const double thumb = h.window.strips().geometry().thumbSize;
    const ThumbnailCache none{QString()};
    // The expected picture for a missing file is made directly through MakeCellThumbnail with its
    // own ThumbnailCache, then checked to differ from the grey square used for bad files.
    const QImage missing = MakeCellThumbnail(gone, thumb, ORRISDECK_PROGRAM_DIR, none).image;
    QCOMPARE(model.cell(19).picture, missing);
    QVERIFY(missing != GreyCellSquare(int(std::ceil(thumb))));
    QVERIFY(h.dialogs.messages().isEmpty());
}

void TestSourceFolder::counters_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sourceCounter");
    QTest::addColumn<QString>("slideCounter");
    // 20 source entries, and the slideshow's 3 pictures plus 20 empty slots.
    QTest::newRow("source picture selected") << "source" << 2 << "3 of 20"
                                             << "23";
    QTest::newRow("slot selected") << "slot" << 22 << "20"
                                   << "23 of 23";
    QTest::newRow("slot inserted or deleted") << "edited" << 4 << ""
                                              << "5 of 23";
    QTest::newRow("cleared") << "clear" << 0 << ""
                             << "";
}

void TestSourceFolder::counters() {
    QFETCH(QString, event);
    QFETCH(int, index);
    Harness h;
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("p%1.jpg").arg(i);
    QVERIFY(MakeFiles(h.folder("pics"), names));
    QVector<Slide>& slides = h.window.slideshow().slides;
    // Three slots hold pictures from elsewhere before the folder opens, which is how the slideshow
    // reaches 23 slots.
    for (int i = 0; i < 3; ++i)
        slides[i].Name = QStringLiteral("/elsewhere/%1.jpg").arg(i);
    QVERIFY(h.open(h.folder("pics")));
    QCOMPARE(slides.size(), 23);

    StripPanel& panel = h.window.strips();
    if (event == QLatin1String("source"))
        panel.showCounters(StripKind::Source, index);
    else if (event == QLatin1String("slot"))
        panel.showCounters(StripKind::Slideshow, index);
    else if (event == QLatin1String("edited"))
        panel.showSlotEdited(index);
    else
        panel.clearCounters();
    // QTEST compares each label with the row's column of that name.
    QTEST(h.label("lblGrid1"), "sourceCounter");
    QTEST(h.label("lblGrid2"), "slideCounter");
}

void TestSourceFolder::slideshowHighlightFollowsTheFocus() {
    Harness h;
    h.window.show();
    // Focus only reaches widgets of the active window, so the test waits for the window to become
    // active first.
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    ThumbnailStrip* source = h.window.strips().sourceStrip();
    ThumbnailStrip* slideshow = h.window.strips().slideshowStrip();
    source->setFocus();
    QTRY_VERIFY(source->hasFocus());
    QVERIFY(!slideshow->highlightShown());
    slideshow->setFocus();
    QTRY_VERIFY(slideshow->highlightShown());
    // Once the slideshow strip has had the focus its highlight stays, wherever the focus
    // goes, until the source strip takes it.
    h.window.findChild<QWidget*>(QStringLiteral("ckFillScreen"))->setFocus();
    QTRY_VERIFY(!slideshow->hasFocus());
    QVERIFY(slideshow->highlightShown());
    source->setFocus();
    QTRY_VERIFY(!slideshow->highlightShown());
}

// QTEST_MAIN creates the application object and runs each private slot in turn.
QTEST_MAIN(TestSourceFolder)
#include "tst_sourcefolder.moc"
