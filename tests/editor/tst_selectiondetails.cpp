// The details area on the real main window (offscreen, fake dialogs and sound player): what
// a selection shows, which controls it enables, and the picture tab's edits.
#include "app/SetupForm.h"
#include "editor/ChoiceList.h"
#include "editor/PictureTab.h"
#include "editor/SelectionDetails.h"
#include "editor/StripPanel.h"
#include "platform/AppContext.h"
#include "player/BigPicForm.h"
#include "support/ExifTestFiles.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds the real main window over the fake context and looks up its child controls by object
// name, so tests can read and drive them as a user would.
struct Harness : FakeContext {
    // FakeContext is a base, so it is built before this member and context is ready when the
    // window takes it.
    SetupForm window{context};

    // Every Harness runs FormLoad before a test touches the window.
    Harness() { window.FormLoad(QString()); }
    void setSources(const QStringList& paths) { window.strips().setSourceList(paths); }
    // Returns null when no child of that type has the name.
    template <typename T> T* get(const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }
    // Names such as menuSaveslideshow may be actions rather than widgets, so QAction is tried
    // first; a name that matches neither counts as disabled.
    bool enabled(const char* name) {
        if (QAction* action = get<QAction>(name))
            return action->isEnabled();
        QWidget* widget = get<QWidget>(name);
        return widget && widget->isEnabled();
    }
    // ChoiceList is tried before QComboBox because it is one, and its shownText also covers text
    // shown with no current item, where currentText is empty. Any other name must be a QLabel.
    QString shown(const char* name) {
        if (auto* box = get<ChoiceList>(name))
            return box->shownText();
        if (auto* box = get<QComboBox>(name))
            return box->currentText();
        return get<QLabel>(name)->text();
    }
    // A reference into the slideshow's slides: tests set Name, Time, Zoom and Transition before
    // selecting, and read what the controls wrote afterwards.
    Slide& slot(int i) { return window.slideshow().slides[i]; }
    // Records the slot in the selection and then shows it, so the selection and the details name
    // the same slot when a test later changes a control.
    void select(int slot) {
        window.selection().SelectedSlide = slot;
        window.details().SelectPic(StripKind::Slideshow, slot);
    }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick, so the
    // signal is emitted by hand. A text that is not an item fails the test before anything
    // changes.
    void choose(const char* name, const QString& text) {
        auto* box = get<QComboBox>(name);
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// jpg is 32 x 16, the size the EXIF list reports. The panorama-named JPEG is 64 x 8 and the bmp is
// 8 x 8. missing is never written, so it names a file that does not exist.
struct Fixture {
    QTemporaryDir dir;
    QString jpg, bmp, panorama, missing;
    Fixture() {
        jpg = dir.filePath("holiday.jpg");
        bmp = dir.filePath("holiday.bmp");
        panorama = dir.filePath("panorama_of_the_bay.jpg");
        missing = dir.filePath("deleted.jpg");
        ExifTestFiles::WriteJpeg(jpg, 32, 16);
        ExifTestFiles::WriteJpeg(panorama, 64, 8);
        QImage(8, 8, QImage::Format_RGB32).save(bmp, "BMP");
    }
};

} // namespace

class TestSelectionDetails : public QObject {
    Q_OBJECT
private slots:
    void recordedTimesShowToTheHundredth_data();
    void recordedTimesShowToTheHundredth();
    void enableTable_data();
    void enableTable();
    void rotateButtonSaysWhy_data();
    void rotateButtonSaysWhy();
    void slotSettingsAreShown();
    void unknownSelectionKeepsCountersAndPath();
    void deletedPictureShowsNameOnly();
    void exifListShowsWithItsTabBeforeAnySelection();
    void choicesWriteTheSelectedSlot();
    void zoomTimeNeedsAPosition();
    void zoomButtons();
    void exportedSlideshowKeepsSaveDisabled();
    void resetAllPictures_data();
    void resetAllPictures();
    void previewOpensOnlyForAFile();
};

// Which controls a selection enables.
void TestSelectionDetails::enableTable_data() {
    QTest::addColumn<QString>("strip"); // "source" or "slot"
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("picture"); // jpg, bmp, panorama, missing, ""
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<QString>("previous"); // the picture of the slot before
    // expected holds one digit per control, in the order of the loop in enableTable, with 1 for
    // enabled.
    QTest::addColumn<QString>(
        "expected"); // time, preZoom, setZoom, clearZoom, lblXY, trans, rotate
    // In the source rows only the rotate digit can be 1. A bmp turns like a jpg, while the
    // panorama-named file and a deleted one leave all seven off.
    QTest::newRow("source jpg") << "source" << 0 << "jpg"
                                << ""
                                << ""
                                << "0000001";
    QTest::newRow("source bmp") << "source" << 0 << "bmp"
                                << ""
                                << ""
                                << "0000001";
    QTest::newRow("source panorama") << "source" << 0 << "panorama"
                                     << ""
                                     << ""
                                     << "0000000";
    QTest::newRow("source deleted jpg") << "source" << 0 << "missing"
                                        << ""
                                        << ""
                                        << "0000000";
    // A panorama slot keeps time and transition but gets none of the zoom controls.
    QTest::newRow("slot panorama") << "slot" << 2 << "panorama"
                                   << ""
                                   << "jpg"
                                   << "1000010";
    // Example: 1111110 means every control but rotate, which no slot row enables. Only a zoom with
    // a point enables cmbPreZoom.
    QTest::newRow("slot zoom point") << "slot" << 2 << "jpg"
                                     << "30,120,80"
                                     << "jpg"
                                     << "1111110";
    // A zoom whose second field is 0 disables cmbPreZoom just as having no zoom does, so both rows
    // give 1011110.
    QTest::newRow("slot zoom without point") << "slot" << 2 << "jpg"
                                             << "30,0,80"
                                             << "jpg"
                                             << "1011110";
    QTest::newRow("slot no zoom") << "slot" << 2 << "jpg"
                                  << ""
                                  << "jpg"
                                  << "1011110";
    // The first slot, and a slot after a panorama, lose only the transition, the sixth digit.
    QTest::newRow("first slot") << "slot" << 0 << "jpg"
                                << ""
                                << ""
                                << "1011100";
    QTest::newRow("slot after panorama") << "slot" << 2 << "jpg"
                                         << ""
                                         << "panorama"
                                         << "1011100";
    // An empty slot, no selection (-1) and index 8, one past the last slot, enable nothing.
    QTest::newRow("empty slot") << "slot" << 2 << ""
                                << ""
                                << "jpg"
                                << "0000000";
    QTest::newRow("nothing") << "slot" << -1 << ""
                             << ""
                             << ""
                             << "0000000";
    QTest::newRow("past the end") << "slot" << 8 << ""
                                  << ""
                                  << ""
                                  << "0000000";
}

void TestSelectionDetails::enableTable() {
    QFETCH(QString, strip);
    QFETCH(int, index);
    QFETCH(QString, picture);
    QFETCH(QString, zoom);
    QFETCH(QString, previous);
    QFETCH(QString, expected);
    Fixture files;
    const QMap<QString, QString> paths{{"jpg", files.jpg},
                                       {"bmp", files.bmp},
                                       {"panorama", files.panorama},
                                       {"missing", files.missing}};
    Harness h;
    if (strip == "source") {
        // A source row fills the source strip with one picture. paths.value of a key not in the
        // map, such as "", gives an empty path.
        h.setSources({paths.value(picture)});
        h.window.details().SelectPic(StripKind::Source, index);
    } else {
        // The slot before is filled only when there is one.
        if (index > 0)
            h.slot(index - 1).Name = paths.value(previous);
        // Keeps slot() within the eight slides, while -1 and 8 are still passed to select.
        if (index >= 0 && index < 8) {
            h.slot(index).Name = paths.value(picture);
            h.slot(index).Zoom = zoom;
        }
        h.select(index);
    }
    QString actual;
    // The order of these names must match the digits of expected.
    for (const char* name : {"cmbDisplayTime", "cmbPreZoom", "btnSetZoom", "btnClearZoom", "lblXY",
                             "cmbTrans", "btnRotate"})
        actual += QLatin1Char(h.enabled(name) ? '1' : '0');
    QCOMPARE(actual, expected);
}

// The rotate button turns JPEG files under every JPEG name, and PNG, BMP, TIFF and WebP stored
// without loss by writing them again; for the others it says why not.
void TestSelectionDetails::rotateButtonSaysWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format"); // what the file holds
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tip");
    // In the heic, avif and gif rows the files hold JPEG data, yet rotate is off, so only the
    // name's extension decides those rows.
    const QString heif =
        "Rotate picture (HEIC and AVIF pictures cannot be turned without losing quality)";
    QTest::newRow("jpeg") << "a.JPEG" << QByteArray("jpg") << -1 << true << "Rotate picture";
    QTest::newRow("jfif") << "a.jfif" << QByteArray("jpg") << -1 << true << "Rotate picture";
    QTest::newRow("heic") << "a.heic" << QByteArray("jpg") << -1 << false << heif;
    QTest::newRow("avif") << "a.AVIF" << QByteArray("jpg") << -1 << false << heif;
    QTest::newRow("gif") << "a.gif" << QByteArray("jpg") << -1 << false
                         << "Rotate picture (GIF pictures cannot be turned)";
    QTest::newRow("png") << "a.png" << QByteArray("png") << -1 << true << "Rotate picture";
    QTest::newRow("bmp") << "a.BMP" << QByteArray("bmp") << -1 << true << "Rotate picture";
    QTest::newRow("tiff") << "a.tif" << QByteArray("tiff") << -1 << true << "Rotate picture";
    // Both webp rows share a name and differ only in the quality written, so the button's state
    // comes from what the file holds.
    QTest::newRow("lossless webp")
        << "a.webp" << QByteArray("webp") << 100 << true << "Rotate picture";
    QTest::newRow("lossy webp") << "a.webp" << QByteArray("webp") << 80 << false
                                << "Rotate picture (WebP pictures stored with loss cannot be "
                                   "turned without losing quality)";
}

void TestSelectionDetails::rotateButtonSaysWhy() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(int, quality);
    QFETCH(bool, enabled);
    QFETCH(QString, tip);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A quality of -1 keeps the writer's default. save fails, and so does the row, if no writer
    // for the format is available.
    QVERIFY(picture.save(path, format.constData(), quality));
    Harness h;
    h.setSources({path});
    // The selection is made in the source strip, since enableTable shows rotate on only for source
    // pictures.
    h.window.details().SelectPic(StripKind::Source, 0);
    QCOMPARE(h.enabled("btnRotate"), enabled);
    QCOMPARE(h.window.findChild<QWidget*>("btnRotate")->toolTip(), tip);
}

void TestSelectionDetails::recordedTimesShowToTheHundredth_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");
    // Times show rounded to two decimals with trailing zeros dropped. 4.736 gives 4.74, 6.999
    // rounds to 7.00 and shows as 7, and 12 stays 12.
    QTest::newRow("recorded") << "36.98409"
                              << "36.98 secs";
    QTest::newRow("rounds up") << "4.736"
                               << "4.74 secs";
    QTest::newRow("to a whole second") << "6.999"
                                       << "7 secs";
    QTest::newRow("hundredths as they are") << "4.37"
                                            << "4.37 secs";
    QTest::newRow("whole") << "12"
                           << "12 secs";
}

// Recording writes times to seven significant digits; they show to the hundredth, and the
// slide keeps what was recorded.
void TestSelectionDetails::recordedTimesShowToTheHundredth() {
    QFETCH(QString, time);
    QFETCH(QString, shown);
    Fixture files;
    Harness h;
    h.slot(0).Name = files.jpg;
    h.slot(0).Time = time;
    h.select(0);
    QCOMPARE(h.shown("cmbDisplayTime"), shown);
    // Showing the time does not write the rounded value back to the slide.
    QCOMPARE(h.slot(0).Time, time);
}

void TestSelectionDetails::slotSettingsAreShown() {
    Fixture files;
    Harness h;
    h.slot(0).Name = files.jpg;
    h.slot(1).Name = files.jpg;
    h.slot(1).Time = "12";
    h.slot(1).Zoom = "30,120,80";
    h.slot(1).Transition = "Wipe Left";
    h.select(1);
    QCOMPARE(h.shown("cmbDisplayTime"), QString("12 secs"));
    // The zoom's first field shows as the percentage in cmbPreZoom, and having a point makes lblXY
    // read Zoom in.
    QCOMPARE(h.shown("cmbPreZoom"), QString("30%"));
    QCOMPARE(h.shown("lblXY"), QString("Zoom in"));
    QCOMPARE(h.shown("cmbTrans"), QString("Wipe Left"));
    QCOMPARE(h.shown("lblCaption"), QString("holiday.jpg"));
    // Counters are one-based, so slot 1 reads 2 of 8.
    QCOMPARE(h.shown("lblGrid2"), QString("2 of 8"));
    QCOMPARE(h.shown("Label10"), QString("Details of slideshow picture"));
    QCOMPARE(h.window.selection().SelectedPicturePath, files.jpg);
    auto* exif = h.get<QTreeWidget>("ListViewEXIF");
    QCOMPARE(exif->topLevelItemCount(), 1);
    // Here the EXIF list has a single row: the pixel size of the 32 x 16 JPEG, in column 1.
    QCOMPARE(exif->topLevelItem(0)->text(1), QString("32 x 16 pixels"));

    // A recorded time outside the list, a zoom time of 0 and the first slot's cut.
    h.slot(0).Time = "4.37";
    // A zoom whose first field is 0 shows the 50% default.
    h.slot(0).Zoom = "0,120,80";
    // The first slot shows Cut whatever its Transition holds.
    h.slot(0).Transition = "Fade";
    h.select(0);
    QCOMPARE(h.shown("cmbDisplayTime"), QString("4.37 secs"));
    QCOMPARE(h.shown("cmbPreZoom"), QString("50%"));
    QCOMPARE(h.shown("cmbTrans"), QString("Cut"));

    // For a source picture, lblGrid1 counts the sources and lblGrid2 drops to the bare slot count.
    // The time list is blank, and zoom and transition show their defaults.
    h.setSources({files.jpg, files.bmp});
    h.window.details().SelectPic(StripKind::Source, 1);
    QCOMPARE(h.shown("Label10"), QString("Details of source picture"));
    QCOMPARE(h.shown("lblGrid1"), QString("2 of 2"));
    QCOMPARE(h.shown("lblGrid2"), QString("8"));
    QCOMPARE(h.shown("cmbDisplayTime"), QString());
    QCOMPARE(h.shown("cmbPreZoom"), QString("50%"));
    QCOMPARE(h.shown("cmbTrans"), QString("Default"));
    // SelectedPicturePath follows the source selection as well.
    QCOMPARE(h.window.selection().SelectedPicturePath, files.bmp);
}

void TestSelectionDetails::unknownSelectionKeepsCountersAndPath() {
    Fixture files;
    Harness h;
    h.slot(2).Name = files.jpg;
    h.select(2);
    // Index -1 clears the caption, the heading and the EXIF list, but keeps the last counter and
    // picture path.
    h.window.details().SelectPic(StripKind::Slideshow, -1);
    QCOMPARE(h.shown("lblGrid2"), QString("3 of 8"));
    QCOMPARE(h.window.selection().SelectedPicturePath, files.jpg);
    QCOMPARE(h.shown("lblCaption"), QString());
    QCOMPARE(h.shown("Label10"), QString());
    QCOMPARE(h.get<QTreeWidget>("ListViewEXIF")->topLevelItemCount(), 0);
    // An empty slot clears the panel but counts itself.
    h.select(5);
    QCOMPARE(h.shown("lblGrid2"), QString("6 of 8"));
    // Unlike -1, an empty slot clears the picture path.
    QCOMPARE(h.window.selection().SelectedPicturePath, QString());
}

void TestSelectionDetails::exifListShowsWithItsTabBeforeAnySelection() {
    Harness h;
    // The window is shown so isVisible can be true; the tab is found by its text, so its position
    // does not matter.
    h.window.show();
    auto* tabs = h.get<QTabWidget>("SSTab1");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String("EXIF"))
            tabs->setCurrentIndex(i);
    auto* exif = h.get<QTreeWidget>("ListViewEXIF");
    QVERIFY(exif != nullptr);
    QVERIFY(exif->isVisible());
    QCOMPARE(exif->headerItem()->text(0), QString("EXIF tag"));
    // The headers exist before any selection is made, and the list starts empty.
    QCOMPARE(exif->topLevelItemCount(), 0);
}

void TestSelectionDetails::deletedPictureShowsNameOnly() {
    Fixture files;
    Harness h;
    h.setSources({files.jpg});
    h.window.details().SelectPic(StripKind::Source, 0);
    QCOMPARE(h.get<QTreeWidget>("ListViewEXIF")->topLevelItemCount(), 1);
    QVERIFY(h.enabled("btnRotate"));
    QVERIFY(QFile::remove(files.jpg));
    // Selecting again reads the deleted file once more: name and counter stay, the EXIF list
    // empties, rotate turns off, and no message is shown.
    h.window.details().SelectPic(StripKind::Source, 0);
    QCOMPARE(h.shown("lblCaption"), QString("holiday.jpg"));
    QCOMPARE(h.shown("lblGrid1"), QString("1 of 1"));
    QCOMPARE(h.get<QTreeWidget>("ListViewEXIF")->topLevelItemCount(), 0);
    QVERIFY(!h.enabled("btnRotate"));
    QVERIFY(h.dialogs.messages().isEmpty());
}

void TestSelectionDetails::choicesWriteTheSelectedSlot() {
    Fixture files;
    Harness h;
    h.slot(0).Name = files.jpg;
    h.slot(1).Name = files.jpg;
    h.select(1);
    // Save starts disabled until something changes.
    QVERIFY(!h.enabled("menuSaveslideshow"));
    h.choose("cmbDisplayTime", "7 secs");
    // The value is stored without its unit, so "7 secs" becomes "7". Default stores an empty Time,
    // and the Default transition stores an empty Transition.
    QCOMPARE(h.slot(1).Time, QString("7"));
    QVERIFY(h.window.slideshow().SlideshowChanged);
    QVERIFY(h.enabled("menuSaveslideshow"));
    h.choose("cmbDisplayTime", "15 secs");
    QCOMPARE(h.slot(1).Time, QString("15"));
    h.choose("cmbDisplayTime", "Default");
    QCOMPARE(h.slot(1).Time, QString());
    h.choose("cmbTrans", "Box Out");
    QCOMPARE(h.slot(1).Transition, QString("Box Out"));
    h.choose("cmbTrans", "Default");
    QCOMPARE(h.slot(1).Transition, QString());
    // Reselecting shows an empty Time as Default, and slot 0 keeps its own empty time.
    h.select(1);
    QCOMPARE(h.shown("cmbDisplayTime"), QString("Default"));
    QCOMPARE(h.slot(0).Time, QString());
}

void TestSelectionDetails::zoomTimeNeedsAPosition() {
    Fixture files;
    Harness h;
    h.slot(1).Name = files.jpg;
    h.slot(1).Zoom = "50,120,80";
    h.select(1);
    h.choose("cmbPreZoom", "30%");
    // With a zoom set, only its first field changes: 50,120,80 becomes 30,120,80.
    QCOMPARE(h.slot(1).Zoom, QString("30,120,80"));
    QVERIFY(h.dialogs.messages().isEmpty());

    h.slot(1).Zoom.clear();
    // Reset so the check below sees only the next choice.
    h.window.slideshow().SlideshowChanged = false;
    h.choose("cmbPreZoom", "70%");
    // Without a zoom the choice is refused with a message, and neither Zoom nor SlideshowChanged
    // moves.
    QCOMPARE(h.dialogs.messages(), QStringList{"Zoom position not yet set"});
    QCOMPARE(h.slot(1).Zoom, QString());
    QVERIFY(!h.window.slideshow().SlideshowChanged);
}

void TestSelectionDetails::zoomButtons() {
    Fixture files;
    Harness h;
    h.slot(3).Name = files.jpg;
    h.slot(3).Zoom = "40,120,80";
    h.select(3);
    QVERIFY(h.enabled("cmbPreZoom"));
    // Clear zoom empties Zoom, shows No zoom and 50%, and disables cmbPreZoom.
    h.get<QPushButton>("btnClearZoom")->click();
    QCOMPARE(h.slot(3).Zoom, QString());
    QCOMPARE(h.shown("lblXY"), QString("No zoom"));
    QCOMPARE(h.shown("cmbPreZoom"), QString("50%"));
    QVERIFY(!h.enabled("cmbPreZoom"));
    QVERIFY(h.window.slideshow().SlideshowChanged);

    h.window.slideshow().SlideshowChanged = false;
    // The spy watches the first PictureTab found in the window.
    auto* tab = h.window.findChild<PictureTab*>();
    QSignalSpy requested(tab, &PictureTab::setZoomRequested);
    // Set zoom asks the tab with the slot number, 3, and marks the slideshow changed at once,
    // which enables Save.
    h.get<QPushButton>("btnSetZoom")->click();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), 3);
    QVERIFY(h.window.slideshow().SlideshowChanged);
    QVERIFY(h.enabled("menuSaveslideshow"));
}

void TestSelectionDetails::exportedSlideshowKeepsSaveDisabled() {
    Fixture files;
    Harness h;
    h.window.slideshow().ExportedSlideshow = true;
    h.slot(1).Name = files.jpg;
    h.select(1);
    // An exported slideshow records the change, but Save stays disabled.
    h.choose("cmbTrans", "Fade");
    QVERIFY(h.window.slideshow().SlideshowChanged);
    QVERIFY(!h.enabled("menuSaveslideshow"));
}

void TestSelectionDetails::resetAllPictures_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("cancel") << false;
    QTest::newRow("ok") << true;
}

void TestSelectionDetails::resetAllPictures() {
    QFETCH(bool, confirmed);
    Fixture files;
    Harness h;
    // Slots 3 to 7 are empty yet still carry settings, so the checks below cover every slot.
    for (int i = 0; i < 8; ++i) {
        h.slot(i).Name = i < 3 ? files.jpg : QString();
        h.slot(i).Time = "9";
        h.slot(i).Zoom = "20,5,5";
        h.slot(i).Transition = "Fade";
        h.slot(i).Position = "3";
    }
    h.select(1);
    const QVector<Slide> before = h.window.slideshow().slides;
    // The fake's queued answer decides the button pressed; one dialog is shown either way.
    h.dialogs.answers = {confirmed ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel};
    h.get<QPushButton>("btnResetPix")->click();
    QCOMPARE(h.dialogs.shown.size(), 1);
    QCOMPARE(h.dialogs.shown.at(0).text,
             QString("This will reset picture settings for ALL the slides in this slideshow"));
    QCOMPARE(h.dialogs.shown.at(0).buttons, Dialogs::Buttons::OkCancel);
    QCOMPARE(h.dialogs.shown.at(0).icon, Dialogs::Icon::Information);
    if (!confirmed) {
        // Cancel leaves every field of every slide as it was.
        QCOMPARE(h.window.slideshow().slides, before);
        QVERIFY(!h.window.slideshow().SlideshowChanged);
        return;
    }
    // Ok clears Time, Zoom and Transition on all eight slots but keeps Position.
    for (const Slide& slide : h.window.slideshow().slides) {
        QVERIFY(slide.Time.isEmpty() && slide.Zoom.isEmpty() && slide.Transition.isEmpty());
        QCOMPARE(slide.Position, QString("3"));
    }
    // The selected slot's controls refresh to No zoom, Default and 50%.
    QCOMPARE(h.shown("lblXY"), QString("No zoom"));
    QCOMPARE(h.shown("cmbDisplayTime"), QString("Default"));
    QCOMPARE(h.shown("cmbPreZoom"), QString("50%"));
    QVERIFY(h.window.slideshow().SlideshowChanged);
    QVERIFY(h.enabled("menuSaveslideshow"));
}

void TestSelectionDetails::previewOpensOnlyForAFile() {
    Fixture files;
    Harness h;
    // The window is shown so that hiding it for the preview can be checked.
    h.window.show();
    h.slot(0).Name = files.missing;
    h.select(0);
    // A missing file only shows a message naming its path; neither window changes.
    h.window.ShowPreview();
    QVERIFY(!h.window.preview().isVisible());
    QVERIFY(h.window.isVisible());
    QCOMPARE(h.dialogs.messages(), QStringList{"Picture file '" + files.missing + "' not found"});
    h.select(5); // an empty slot: nothing to say
    h.window.ShowPreview();
    // The count stays at 1, so the empty slot added no message.
    QCOMPARE(h.dialogs.messages().size(), 1);

    h.slot(0).Name = files.jpg;
    h.select(0);
    // With a file present, the preview replaces the main window and holds that path.
    h.window.ShowPreview();
    QVERIFY(h.window.preview().isVisible());
    QVERIFY(!h.window.isVisible());
    QCOMPARE(h.window.preview().path(), files.jpg);
    // Releasing Shift closes the preview and brings the main window back.
    QTest::keyRelease(&h.window.preview(), Qt::Key_Shift);
    QVERIFY(!h.window.preview().isVisible());
    QVERIFY(h.window.isVisible());
}

QTEST_MAIN(TestSelectionDetails)
#include "tst_selectiondetails.moc"
