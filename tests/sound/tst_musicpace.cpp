// The music's part of the Sound File tab on the real main window: the marks follow the
// slideshow, a click selects a slot, the two commands mark the slideshow changed or say
// why they cannot run, and the analysis is kept per file.
#include "app/SetupForm.h"
#include "sound/MusicPace.h"
#include "sound/SoundAnalyser.h"
#include "sound/SoundWaveView.h"
#include "support/ClickTrack.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"
#include "support/WavWriter.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString WriteClickTrack(const QTemporaryDir& dir, const QString& name, double seconds) {
    const ClickTrack track = MakeClickTrack(120.0, seconds);
    const QString path = dir.filePath(name);
    return WriteBytes(path, MakeWavFromSamples(DecodedSound::Rate, DecodedSound::Channels,
                                               track.sound.samples))
               ? path
               : QString();
}

struct Window : FakeContext {
    QTemporaryDir dir;
    SetupForm form{context};

    // Four slides of 3 s with cuts, the sound started by the first; the Sound File tab shown.
    void open() {
        Slideshow& show = form.slideshow();
        for (int slot = 0; slot < 4; ++slot) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(slot * 70, 200, 200));
            show.slides[slot].Name = dir.filePath(QStringLiteral("p%1.bmp").arg(slot));
            picture.save(show.slides[slot].Name, "BMP");
            show.slides[slot].Time = QStringLiteral("3");
            show.slides[slot].Transition = QStringLiteral("Cut");
        }
        show.slides[0].Position = QStringLiteral("0");
        show.SoundFile = WriteClickTrack(dir, QStringLiteral("clicks.wav"), 20.0);
        form.resize(1000, 700);
        form.show();
        auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(tabs->count() - 1); // "Sound File"
    }
    MusicPace& pace() { return form.musicPace(); }
    SoundWaveView& view() { return *pace().view(); }
    void click(const char* name) {
        QTest::mouseClick(form.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    QString result() const { return form.findChild<QLabel*>(QStringLiteral("lblPace"))->text(); }
    bool saveEnabled() const {
        return form.findChild<QAction*>(QStringLiteral("menuSaveslideshow"))->isEnabled();
    }
};

} // namespace

class TestMusicPace : public QObject {
    Q_OBJECT
private slots:
    void marksFollowEditsAndSelect();
    void commandsMarkChangedOrSayWhy();
    void analysisIsKeptPerFile();
    void slideNumbersNeverRunTogether();
};

void TestMusicPace::marksFollowEditsAndSelect() {
    Window w;
    w.open();
    QTRY_VERIFY_WITH_TIMEOUT(w.pace().ready(), 20000);
    QTRY_COMPARE(w.view().timeline().size(), 4);
    QCOMPARE(w.view().timeline().last().end, 12.0);
    QCOMPARE(w.view().note(), QString()); // the waveform is shown

    // An edit made elsewhere (here: straight into the slideshow) moves the marks.
    w.form.slideshow().slides[1].Time = QStringLiteral("5");
    QTRY_COMPARE(w.view().timeline().last().end, 14.0);
    QCOMPARE(w.view().timeline().at(2).start, 8.0);

    // A click inside the third slide's span selects its slot.
    const int x = (w.view().xAt(8.0) + w.view().xAt(11.0)) / 2;
    QTest::mouseClick(&w.view(), Qt::LeftButton, {}, QPoint(x, 50));
    QCOMPARE(w.form.selection().SelectedSlide, 2);
}

void TestMusicPace::commandsMarkChangedOrSayWhy() {
    Window w;
    w.open();
    QTRY_VERIFY_WITH_TIMEOUT(w.pace().ready(), 20000);

    w.click("btnFitToSound");
    QVERIFY2(w.dialogs.shown.isEmpty(), qPrintable(w.dialogs.messages().join('\n')));
    QVERIFY(w.form.slideshow().SlideshowChanged);
    QVERIFY(w.saveEnabled());
    QVERIFY2(w.result().startsWith(QStringLiteral("The show now ends with the sound")),
             qPrintable(w.result()));
    // The first slide starts the sound and keeps its 3 s; the other three share 17 s.
    QCOMPARE(w.form.slideshow().slides[0].Time, QStringLiteral("3"));
    for (int slot = 1; slot < 4; ++slot)
        QVERIFY(w.form.slideshow().slides[slot].Time.startsWith(QStringLiteral("5.66")));
    QTRY_VERIFY(std::abs(w.view().timeline().last().end - 20.0) < 0.001);

    // After the fit no change lies on a beat of the click track: all three move to one.
    const Slideshow fitted = w.form.slideshow();
    w.click("btnSnapToBeats");
    QVERIFY2(w.result().startsWith(QStringLiteral("3 of 3 slide changes moved to a beat")),
             qPrintable(w.result()));
    QVERIFY(w.form.slideshow().slides != fitted.slides);
    const Slideshow snapped = w.form.slideshow();
    w.click("btnSnapToBeats");
    QVERIFY2(w.result().startsWith(QStringLiteral("0 of 3 slide changes moved")),
             qPrintable(w.result()));
    QCOMPARE(w.form.slideshow().slides, snapped.slides);

    // The message speaks of the slideshow as the command left it: a later edit removes it.
    w.form.slideshow().slides[2].Time = QStringLiteral("4");
    QTRY_COMPARE(w.result(), QString());
    w.form.slideshow().slides[2].Time = snapped.slides.at(2).Time;

    // Without a sound file both commands say why and change nothing.
    w.form.slideshow().SoundFile.clear();
    w.form.slideshow().SlideshowChanged = false;
    w.click("btnFitToSound");
    w.click("btnSnapToBeats");
    QCOMPARE(w.dialogs.messages(),
             QStringList(2, QStringLiteral("The slideshow has no sound file. Choose one with "
                                           "Browse first.")));
    QCOMPARE(w.form.slideshow().slides, snapped.slides);
    QVERIFY(!w.form.slideshow().SlideshowChanged);
}

void TestMusicPace::analysisIsKeptPerFile() {
    QTemporaryDir dir;
    const QString path = WriteClickTrack(dir, QStringLiteral("a.wav"), 6.0);
    SoundAnalyser analyser;
    QSignalSpy analysed(&analyser, &SoundAnalyser::analysed);
    QVERIFY(!analyser.analysis(path));
    QVERIFY(!analyser.analysis(path)); // asked again while it runs: not started twice
    QTRY_COMPARE_WITH_TIMEOUT(analysed.size(), 1, 20000);
    const auto first = analyser.analysis(path);
    QVERIFY(first && first->ok());
    QCOMPARE(analyser.analysis(path), first);
    QCOMPARE(analyser.started(), 1);

    // The file changed on disk: analysed afresh.
    QVERIFY(!WriteClickTrack(dir, QStringLiteral("a.wav"), 8.0).isEmpty());
    QVERIFY(!analyser.analysis(path));
    QTRY_COMPARE_WITH_TIMEOUT(analysed.size(), 2, 20000);
    QVERIFY(std::abs(analyser.analysis(path)->seconds - 8.0) < 0.01);
    QCOMPARE(analyser.started(), 2);
}

// Many short slides on a narrow view: the numbers drawn keep a gap between them, the first
// is always there, and wide spans keep every number.
void TestMusicPace::slideNumbersNeverRunTogether() {
    SoundWaveView view;
    view.resize(300, 140);
    QVector<SlideSpan> spans;
    for (int slot = 0; slot < 40; ++slot) {
        SlideSpan span;
        span.plan.slot = slot;
        span.start = span.pictureStart = slot * 1.0;
        span.end = span.start + 1.0;
        spans.append(span);
    }
    view.setTimeline(spans);
    const QVector<SoundWaveView::NumberPlace> crowded = view.numberPlaces();
    QVERIFY(crowded.size() > 3);
    QVERIFY(crowded.size() < spans.size());
    QCOMPARE(crowded.first().text, QStringLiteral("1"));
    const int space = view.fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (int i = 1; i < crowded.size(); ++i)
        QVERIFY2(crowded.at(i).box.left() > crowded.at(i - 1).box.right() + space,
                 qPrintable(crowded.at(i - 1).text + " " + crowded.at(i).text));

    view.setTimeline(spans.mid(0, 5));
    QCOMPARE(view.numberPlaces().size(), 5);
}

QTEST_MAIN(TestMusicPace)
#include "tst_musicpace.moc"
