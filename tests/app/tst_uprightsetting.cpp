// "Show pictures upright": read at start-up, kept in the application context while the
// program runs and handed to the strips' thumbnails, written with the other settings at
// shutdown.
#include "app/SetupForm.h"
#include "editor/RotateCommand.h"
#include "editor/StripModel.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailLoader.h"
#include "editor/ThumbnailStrip.h"
#include "pictures/UprightDecoder.h"
#include "platform/AppContext.h"
#include "platform/SettingsTable.h"
#include "support/Fakes.h"
#include "support/OrientedPictures.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Harness : FakeContext {};

} // namespace

// dir_ is shared by all slots. It holds the test photos and, through XDG_CACHE_HOME, the thumbnail
// cache, so it lives for the whole run.
class TestUprightSetting : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // A landscape photo stored for a camera held on its side (Orientation 6).
    QString turnedPhoto() {
        const QString path = dir_.filePath(QStringLiteral("turned.jpg"));
        // The picture seen upright is 480 by 640. Stored makes the pixels kept in the file for
        // orientation 6, and WriteJpeg writes 6 into it.
        const QImage stored = OrientedPictures::Stored(OrientedPictures::Quarters({480, 640}), 6);
        // An empty path signals that writing failed; callers check for it.
        return OrientedPictures::WriteJpeg(path, stored, 6) ? path : QString();
    }

    // Whether a cell shows a picture taller than wide.
    static bool ShowsPortrait(const QImage& cell) {
        // The grey margin is wider beside a portrait picture than above it.
        const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);
        // Counts grey pixels from the left edge along the middle row and from the top along the
        // middle column. A tall picture fitted into the cell leaves more grey at the side. An
        // all-grey cell compares its width with its height.
        const int middle = cell.height() / 2;
        int left = 0;
        while (left < cell.width() && cell.pixel(left, middle) == grey)
            ++left;
        int top = 0;
        while (top < cell.height() && cell.pixel(cell.width() / 2, top) == grey)
            ++top;
        return left > top;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The strips keep their thumbnails in the desktop's cache: a private one here.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("cache"))));
    }

    void storedValues_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("upright");
        // The stored text is trimmed: "0" turns the setting off and "1" turns it on. An empty
        // value or any other text keeps the default, on; for example, " 0 " reads as off and "yes"
        // as on.
        QTest::newRow("first run") << false << QString() << true;
        QTest::newRow("stored empty reads as a space") << true << " " << true;
        QTest::newRow("on") << true << "1" << true;
        QTest::newRow("off") << true << "0" << false;
        QTest::newRow("off with spaces") << true << " 0 " << false;
        QTest::newRow("anything else keeps the default") << true << "yes" << true;
    }
    void storedValues() {
        QFETCH(bool, stored);
        QFETCH(QString, text);
        QFETCH(bool, upright);
        Harness h;
        if (stored)
            h.settings.values.insert(QStringLiteral("upright"), text);
        // The settings reader is checked first, then the form that starts from it.
        QCOMPARE(SettingsTable::Read(h.settings).flag(Setting::Upright), upright);

        // The check box and the context start from the stored value.
        h.context.upright = !upright;
        SetupForm window(h.context);
        window.FormLoad(QString());
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("ckUpright"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Show pictures upright"));
        QCOMPARE(box->isChecked(), upright);
        QCOMPARE(h.context.upright, upright);
        QCOMPARE(window.strips().loader().upright(), upright);
    }

    // Turning the setting over makes every cell of the strips again, the other way.
    void boxRemakesTheStripCells() {
        const QString photo = turnedPhoto();
        QVERIFY(!photo.isEmpty());
        Harness h;
        SetupForm window(h.context);
        window.FormLoad(QString());
        window.strips().setSourceList({photo});
        window.strips().FillStrip(StripKind::Source);
        SourceStripModel& cells = window.strips().sourceModel();
        // Thumbnails arrive asynchronously, so QTRY_VERIFY waits for the cell to be filled.
        QTRY_VERIFY(!cells.cell(0).picture.isNull());
        QVERIFY(ShowsPortrait(cells.cell(0).picture));

        QSignalSpy remade(&window.strips().loader(), &ThumbnailLoader::allInvalidated);
        window.findChild<QCheckBox*>(QStringLiteral("ckUpright"))->setChecked(false);
        // A single change invalidates all thumbnails with one signal.
        QCOMPARE(remade.size(), 1);
        QTRY_VERIFY(!cells.cell(0).picture.isNull());
        // With the setting off, the stored landscape pixels are shown.
        QVERIFY(!ShowsPortrait(cells.cell(0).picture));

        window.findChild<QCheckBox*>(QStringLiteral("ckUpright"))->setChecked(true);
        QTRY_VERIFY(!cells.cell(0).picture.isNull());
        QVERIFY(ShowsPortrait(cells.cell(0).picture));
        QVERIFY(h.dialogs.shown.isEmpty());
    }

    // The rotate button turns a mirrored photo clockwise as the strip shows it, upright or
    // as stored.
    void rotateButtonTurnsAsShown_data() {
        QTest::addColumn<bool>("upright");
        QTest::newRow("upright") << true;
        QTest::newRow("as stored") << false;
    }
    void rotateButtonTurnsAsShown() {
        QFETCH(bool, upright);
        using namespace OrientedPictures;
        const QImage seenUpright = Quarters({480, 640});
        // Orientation 5 is mirrored as well as turned, so a turn that ignores the mirroring would
        // fail the comparison.
        const QImage stored = Stored(seenUpright, 5);
        const QString path = dir_.filePath(QStringLiteral("mirrored.jpg"));
        QVERIFY(WriteJpeg(path, stored, 5));
        Harness h;
        h.settings.values.insert(QStringLiteral("upright"), upright ? "1" : "0");
        SetupForm window(h.context);
        window.FormLoad(QString());
        window.strips().setSourceList({path});
        window.strips().FillStrip(StripKind::Source);
        QCOMPARE(window.strips().sourceStrip()->currentColumn(), 0);
        auto* rotate = window.findChild<RotateCommand*>();
        QVERIFY(rotate);
        // rotateCurrent turns the current column, checked above to be 0, and reports whether it
        // succeeded.
        QVERIFY(rotate->rotateCurrent());

        UprightDecoder decoder;
        // The rewritten file is read back as the strip reads it. It must equal the picture shown
        // before, turned clockwise, within JpegTolerance for re-encoding.
        const DecodedPicture turned = decoder.load(path, upright);
        const QImage seen = upright ? seenUpright : stored;
        const double difference = MeanDifference(turned.image, TurnedClockwise(seen));
        QVERIFY2(difference < JpegTolerance, qPrintable(QString::number(difference)));
        // A successful turn shows no message.
        QCOMPARE(h.dialogs.messages(), QStringList());
    }

    // A cell made before the setting changed is not delivered afterwards.
    void cellMadeBeforeTheChangeIsDropped() {
        const QString photo = turnedPhoto();
        QVERIFY(!photo.isEmpty());
        ThumbnailLoader loader(QStringLiteral(ORRISDECK_PROGRAM_DIR), 100,
                               ThumbnailCache(dir_.filePath(QStringLiteral("loader"))));
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        loader.setUpright(false);
        const quint64 stale = loader.request(photo, true);
        loader.setUpright(true);
        // Two requests for the same photo straddle a setting change, and each gets its own id.
        const quint64 fresh = loader.request(photo, true);
        loader.waitForDone();
        QCoreApplication::sendPostedEvents(&loader, QEvent::MetaCall); // both results handed over
        // Only the request made after the change is delivered, and the cached thumbnail is the
        // upright portrait.
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().at(0).value<quint64>(), fresh);
        QVERIFY(stale != fresh);
        QVERIFY(ShowsPortrait(loader.cached(photo)));
    }

    void boxDrivesTheContextAndIsStoredAtShutdown_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("written");
        QTest::newRow("turned off") << false << "0";
        QTest::newRow("left on") << true << "1";
    }
    void boxDrivesTheContextAndIsStoredAtShutdown() {
        QFETCH(bool, checked);
        QFETCH(QString, written);
        Harness h;
        SetupForm window(h.context);
        window.FormLoad(QString());
        window.findChild<QCheckBox*>(QStringLiteral("ckUpright"))->setChecked(checked);
        // The context follows the box at once.
        QCOMPARE(h.context.upright, checked);
        QVERIFY(!h.settings.values.contains(QStringLiteral("upright"))); // only at shutdown
        window.close();
        // Written as "0" or "1", which the settings reader parses back to the same flag.
        QCOMPARE(h.settings.values.value(QStringLiteral("upright")), written);
        QCOMPARE(SettingsTable::Read(h.settings).flag(Setting::Upright), checked);
    }
};

QTEST_MAIN(TestUprightSetting)
#include "tst_uprightsetting.moc"
