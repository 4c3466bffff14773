// The player window on the offscreen platform: a show covers the screen and hides the
// editor, keys reach the show, the abandon prompt, the hidden pointer, the hand-back and
// the screensaver held off while a show runs.
#include "platform/AppContext.h"
#include "player/SlideshowForm.h"
#include "support/Fakes.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestSlideshowForm : public QObject {
    Q_OBJECT
private slots:
    void exitTwiceReturnsToTheEditor();
    void setZoomShowsThePointer();
    void aShowHoldsOffTheScreensaver();
    void recordingHintsAtItsKeys_data();
    void recordingHintsAtItsKeys();
    void setZoomHintsAndSaysLoadingFromTheFirstFrame();
};

namespace {

struct Player : FakeContext {
    QTemporaryDir dir;
    Slideshow slideshow;
    QWidget editor;
    SlideshowForm form{context, slideshow, &editor};

    Player() {
        for (int i = 0; i < 2; ++i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(i == 0 ? Qt::red : Qt::blue);
            slideshow.slides[i].Name = dir.filePath(QStringLiteral("p%1.bmp").arg(i));
            picture.save(slideshow.slides[i].Name, "BMP");
        }
        context.programFolder = dir.path(); // no pointer image there
        editor.show();
    }
};

} // namespace

void TestSlideshowForm::exitTwiceReturnsToTheEditor() {
    Player player;
    QSignalSpy ended(&player.form, &SlideshowForm::showEnded);
    player.form.StartShow(PlayMode::Manual, 0);
    QVERIFY(player.form.isVisible());
    QVERIFY(!player.editor.isVisible());
    QCOMPARE(player.form.cursor().shape(), Qt::BlankCursor);
    // The picture arrives from the worker thread.
    QTRY_COMPARE_WITH_TIMEOUT(
        player.form.controller().frame().pixel(player.form.width() / 2, player.form.height() / 2),
        qRgb(255, 0, 0), 10000);

    QTest::keyRelease(&player.form, Qt::Key_Escape);
    QVERIFY(player.form.LblQuit()->isVisible());
    QCOMPARE(player.form.LblQuit()->size(), QSize(157, 45));
    QTest::keyRelease(&player.form, Qt::Key_Escape);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 0);
    QVERIFY(!player.form.isVisible());
    QVERIFY(player.editor.isVisible());
    QVERIFY(!player.form.LblQuit()->isVisible());
}

void TestSlideshowForm::setZoomShowsThePointer() {
    Player player;
    player.form.StartSetZoom(1);
    QCOMPARE(player.form.controller().SelectedSlide(), 1);
    QCOMPARE(player.form.controller().playMode(), PlayMode::Record);
    QVERIFY(player.form.cursor().shape() != Qt::BlankCursor);
    player.form.close(); // closing the window ends the show as Exit does
    QVERIFY(!player.form.controller().running());
    QVERIFY(player.editor.isVisible());
}

void TestSlideshowForm::aShowHoldsOffTheScreensaver() {
    Player player;
    QVERIFY(!player.screenSaver.held());
    player.form.StartShow(PlayMode::Manual, 0);
    QVERIFY(player.screenSaver.held());
    player.form.close(); // the show ends
    QVERIFY(!player.screenSaver.held());
    player.form.StartShow(PlayMode::Manual, 1);
    QVERIFY(player.screenSaver.held());
    QCOMPARE(player.screenSaver.inhibits, 2);
    player.form.close();
    QVERIFY(!player.screenSaver.held());

    // A player window that goes away in the middle of a show lets the screensaver run too.
    auto form = std::make_unique<SlideshowForm>(player.context, player.slideshow, &player.editor);
    form->StartShow(PlayMode::Manual, 0);
    QVERIFY(player.screenSaver.held());
    form.reset();
    QVERIFY(!player.screenSaver.held());
}

void TestSlideshowForm::recordingHintsAtItsKeys_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("setZoom");
    QTest::addColumn<bool>("hinted");
    QTest::newRow("set zoom") << int(PlayMode::Record) << true << true;
    QTest::newRow("record") << int(PlayMode::Record) << false << true;
    QTest::newRow("auto") << int(PlayMode::Auto) << false << false;
    QTest::newRow("manual") << int(PlayMode::Manual) << false << false;
}

// Setting a zoom point and recording show a bare picture: a hint says what the mouse and
// keys do until the first command; the other shows never carry it.
void TestSlideshowForm::recordingHintsAtItsKeys() {
    QFETCH(int, mode);
    QFETCH(bool, setZoom);
    QFETCH(bool, hinted);
    Player player;
    if (setZoom)
        player.form.StartSetZoom(0);
    else
        player.form.StartShow(PlayMode(mode), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        player.form.controller().frame().pixel(player.form.width() / 2, player.form.height() / 2),
        qRgb(255, 0, 0), 10000);
    QCOMPARE(player.form.ModeHint()->isVisible(), hinted);
    if (hinted) {
        QVERIFY(player.form.ModeHint()->text().contains("PAGE UP"));
        QTest::mouseClick(&player.form, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(!player.form.ModeHint()->isVisible());
    }
    player.form.close();
}

// The slide being marked carries the hint from the show's first frame, and the black screen
// says "Loading…" until its picture is decoded; an ordinary show has no hint.
void TestSlideshowForm::setZoomHintsAndSaysLoadingFromTheFirstFrame() {
    Player player;
    player.form.StartSetZoom(0);
    QVERIFY(player.form.ModeHint()->isVisible());
    QVERIFY(player.form.ModeHint()->text().contains("next slide"));
    QVERIFY(player.form.LoadingLabel()->isVisible());
    QCOMPARE(player.form.LoadingLabel()->text(), QString("Loading…"));
    QTRY_COMPARE_WITH_TIMEOUT(
        player.form.controller().frame().pixel(player.form.width() / 2, player.form.height() / 2),
        qRgb(255, 0, 0), 10000);
    QVERIFY(!player.form.LoadingLabel()->isVisible());
    QVERIFY(player.form.ModeHint()->isVisible());
    player.form.close();

    player.form.StartShow(PlayMode::Manual, 0);
    QVERIFY(!player.form.ModeHint()->isVisible());
    QVERIFY(player.form.LoadingLabel()->isVisible());
    player.form.close();
    QVERIFY(!player.form.LoadingLabel()->isVisible());
}

QTEST_MAIN(TestSlideshowForm)
#include "tst_slideshowform.moc"
