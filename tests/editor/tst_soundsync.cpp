// The sound tabs: choosing, playing and moving through the sound file, and giving slots their
// positions. Fake sound player for the steps; the real one for files it must refuse.
#include "document/Slideshow.h"
#include "editor/EditorSelection.h"
#include "editor/SoundSync.h"
#include "modules/sound/QtSoundPlayer.h"
#include "platform/ControlStates.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"
#include "support/WavWriter.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>
#include <QtTest>

namespace {

// A window holding both pages and a Save command, as the main window does.
struct Host {
    Slideshow slideshow;
    EditorSelection selection;
    FakeDialogs dialogs;
    QWidget window;
    // ControlStates is given the window, the parent under which every control is looked up by
    // object name.
    ControlStates states{&window};
    SoundSync* sync;
    QAction* save;

    explicit Host(SoundPlayer& sound) {
        // SoundSync and both of its pages are parented to window, which owns and destroys them.
        sync = new SoundSync(slideshow, selection, states, dialogs, sound, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(sync->soundPage());
        layout->addWidget(sync->soundFilePage());
        // The sound-controls check also counts btnResetSound and lb2SoundReset, which these pages
        // do not supply, so Host adds plain buttons under those object names.
        for (const char* name : {"btnResetSound", "lb2SoundReset"}) {
            auto* extra = new QPushButton(&window);
            extra->setObjectName(QLatin1String(name));
        }
        save = new QAction(&window);
        // The Save action starts disabled; the tests expect marking a change to enable it.
        save->setObjectName("menuSaveslideshow");
        save->setEnabled(false);
        // RecordControls is called last, once the pages, the two extra buttons and the Save action
        // all exist under window.
        states.RecordControls();
    }
    template <typename T> T* get(const char* name) {
        return window.findChild<T*>(QLatin1String(name));
    }
    QString text(const char* name) { return get<QLabel>(name)->text(); }
    void click(const char* name) { get<QPushButton>(name)->click(); }
    bool enabled(const char* name) { return get<QWidget>(name)->isEnabled(); }
    // "on", "off" or "mixed": the ten sound controls go together.
    QString soundControls() {
        // all stays true only if every control is enabled, and any becomes true if one is; so "on"
        // means all ten, "off" means none, and anything else is "mixed".
        bool all = true, any = false;
        for (const char* name :
             {"btnPlay", "btnStop", "HScroll1", "btnOff", "btnDefault", "btnResetSound",
              "lb2SoundReset", "btnSetTime", "lblPos", "lblSoundPos"}) {
            all = all && enabled(name);
            any = any || enabled(name);
        }
        return all ? "on" : any ? "mixed" : "off";
    }
};

// A WAV whose data chunk claims 4 GB while the file holds a second of sound.
QByteArray HugeClaimWav() {
    // Starts from a valid one-second WAV; only its two size fields are rewritten.
    QByteArray bytes = MakeWav(1.0);
    // The chunk's 32-bit size field follows the four-byte "data" tag, hence the offset data + 4.
    const int data = int(bytes.indexOf("data"));
    qToLittleEndian<quint32>(0xFFFFFFF0u, bytes.data() + data + 4);
    // Byte 4 holds the RIFF size of the whole file, raised to match the claimed data size.
    qToLittleEndian<quint32>(0xFFFFFFF8u, bytes.data() + 4);
    return bytes;
}

} // namespace

class TestSoundSync : public QObject {
    Q_OBJECT
private slots:
    void browseOpensAndMarksChanged() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tune.wav");
        QVERIFY(WriteWavFile(wav, 1.0));
        FakeSoundPlayer sound;
        // The fake reports 200 seconds whatever the file holds, which fixes the numbers shown on
        // the labels and the bar.
        sound.length = 200.0;
        Host host(sound);
        host.sync->SetupSoundControls();
        // With no sound file yet, every sound control is disabled.
        QCOMPARE(host.soundControls(), QString("off"));

        // The fake dialogs return this path from the file picker.
        host.dialogs.files = {wav};
        host.click("btnSoundFile");
        QCOMPARE(host.slideshow.SoundFile, wav);
        QCOMPARE(host.text("lblSoundFile"), QString("tune.wav"));
        QCOMPARE(sound.file, wav);
        // Opening a file loads it without starting playback.
        QVERIFY(!sound.autoStart);
        QCOMPARE(host.soundControls(), QString("on"));
        QVERIFY(host.slideshow.SlideshowChanged);
        QVERIFY(host.save->isEnabled());
        QCOMPARE(host.text("lblPos"), QString("0"));

        // Cancel keeps the file the slideshow had.
        host.slideshow.SlideshowChanged = false;
        // An empty path is how the fake picker answers Cancel.
        host.dialogs.files = {QString()};
        host.click("btnSoundFile");
        QCOMPARE(host.slideshow.SoundFile, wav);
        QCOMPARE(sound.file, wav);
        QVERIFY(!host.slideshow.SlideshowChanged);

        // Clear: no message, controls off, changed.
        host.click("btnClear");
        QVERIFY(host.slideshow.SoundFile.isEmpty());
        QVERIFY(sound.file.isEmpty());
        QCOMPARE(host.soundControls(), QString("off"));
        QVERIFY(host.slideshow.SlideshowChanged);
        // Only the two file pickers were shown; Clear asks for no confirmation.
        QCOMPARE(host.dialogs.shown.size(), 2); // the two file dialogs only
    }

    void setDefaultAndOffStorePositions() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tune.wav");
        QVERIFY(WriteWavFile(wav, 1.0));
        FakeSoundPlayer sound;
        sound.length = 200.0;
        Host host(sound);
        host.slideshow.SoundFile = wav;
        host.sync->SetupSoundControls();
        // The sound buttons act on the selected slot, here slot 2.
        host.selection.SelectedSlide = 2;

        host.click("btnPlay");
        QCOMPARE(sound.state, SoundPlayer::Playing);
        QTimer* timer = host.window.findChild<QTimer*>("Timer1");
        QVERIFY(timer->isActive());
        // The position display is driven by the Timer1 timer while playing.
        QCOMPARE(timer->interval(), SoundSync::RefreshIntervalMs);
        // 12.5034 of 200 seconds is 6.25 per cent, so the label shows "12.5" and the bar, measured
        // in per cent of the length, shows 6.
        sound.at = 12.5034013605442;
        QTRY_COMPARE_WITH_TIMEOUT(host.text("lblPos"), QString("12.5"), 2000);
        QCOMPARE(host.get<QScrollBar>("HScroll1")->value(), 6);

        host.click("btnSetTime");
        // The slot stores the position at full precision, while lblPos shows it rounded.
        QCOMPARE(host.slideshow.slides.at(2).Position, QString("12.5034013605442"));
        QCOMPARE(host.text("lblSoundPos"), QString("12.5034013605442"));
        // Setting the time also stops the sound and the timer.
        QCOMPARE(sound.state, SoundPlayer::Stopped);
        QVERIFY(!timer->isActive());
        QVERIFY(host.slideshow.SlideshowChanged);
        QVERIFY(host.save->isEnabled());

        host.slideshow.SlideshowChanged = false;
        host.click("btnOff");
        QCOMPARE(host.slideshow.slides.at(2).Position, QString("Off"));
        QCOMPARE(host.text("lblSoundPos"), QString("Off"));
        QVERIFY(host.slideshow.SlideshowChanged);
        host.slideshow.SlideshowChanged = false;
        // Default stores an empty Position, which the label shows as "Default"; Off stores the
        // text "Off".
        host.click("btnDefault");
        QCOMPARE(host.slideshow.slides.at(2).Position, QString());
        QCOMPARE(host.text("lblSoundPos"), QString("Default"));
        QVERIFY(host.slideshow.SlideshowChanged);

        // The position last set is where the next sound file opens.
        const QString other = dir.filePath("other.wav");
        QVERIFY(WriteWavFile(other, 1.0));
        host.slideshow.SoundFile = other;
        // Reopening with a new file seeks the player; the fake's position shows where it was sent.
        host.sync->SetupSoundControls();
        QCOMPARE(sound.at, 12.5034013605442);
    }

    void draggingTheBarMovesTheSound() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tune.wav");
        QVERIFY(WriteWavFile(wav, 1.0));
        FakeSoundPlayer sound;
        sound.length = 200.0;
        Host host(sound);
        host.slideshow.SoundFile = wav;
        host.sync->SetupSoundControls();
        // Bar value 50 per cent of 200 seconds gives the 100.0 seconds the player is sent to.
        emit host.get<QScrollBar>("HScroll1")->sliderMoved(50);
        QCOMPARE(sound.at, 100.0);
        QCOMPARE(host.text("lblPos"), QString("100"));
    }

    void slotPositionMovesTheSound() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tune.wav");
        QVERIFY(WriteWavFile(wav, 1.0));
        FakeSoundPlayer sound;
        sound.length = 40.0;
        Host host(sound);
        host.sync->showSlotPosition("10");
        QCOMPARE(host.text("lblSoundPos"), QString("Default")); // no sound file
        host.slideshow.SoundFile = wav;
        host.sync->SetupSoundControls();
        // On a 40-second sound, "10" seeks to 10 seconds, which is 25 per cent on the bar.
        host.sync->showSlotPosition("10");
        QCOMPARE(sound.at, 10.0);
        QCOMPARE(host.get<QScrollBar>("HScroll1")->value(), 25);
        QCOMPARE(host.text("lblPos"), QString("10"));
        sound.calls.clear();
        // A text that is not a number is only shown on the label: no call reaches the player and
        // the bar keeps 25.
        host.sync->showSlotPosition("off");
        QCOMPARE(host.text("lblSoundPos"), QString("off"));
        QVERIFY(sound.calls.isEmpty());
        QCOMPARE(host.get<QScrollBar>("HScroll1")->value(), 25);
    }

    void tabChangeStopsTheDisplayNotTheSound() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tune.wav");
        QVERIFY(WriteWavFile(wav, 1.0));
        FakeSoundPlayer sound;
        sound.length = 10.0;
        Host host(sound);
        host.slideshow.SoundFile = wav;
        host.sync->SetupSoundControls();
        host.click("btnPlay");
        sound.at = 5.0;
        // Leaving the tab stops the refresh timer but updates the display once more, so 5 of 10
        // seconds shows as 50 on the bar and "5" on the label.
        host.sync->tabChanged();
        QVERIFY(!host.window.findChild<QTimer*>("Timer1")->isActive());
        QCOMPARE(sound.state, SoundPlayer::Playing);
        QCOMPARE(host.get<QScrollBar>("HScroll1")->value(), 50);
        QCOMPARE(host.text("lblPos"), QString("5"));
    }

    void resetAllSounds() {
        FakeSoundPlayer sound;
        Host host(sound);
        host.slideshow.slides = QVector<Slide>(3);
        for (Slide& slide : host.slideshow.slides) {
            slide.Position = "7";
            slide.spare = "x";
        }
        // Cancel on the confirmation leaves every slot and the changed flag as they were.
        host.dialogs.answers = {Dialogs::Answer::Cancel};
        host.sync->resetAllSounds();
        QCOMPARE(host.slideshow.slides.at(1).Position, QString("7"));
        QVERIFY(!host.slideshow.SlideshowChanged);
        host.dialogs.answers = {Dialogs::Answer::Ok};
        host.sync->resetAllSounds();
        // After Ok, slot 0 gets "0" and every later slot gets an empty Position, which the label
        // shows as "Default"; spare is cleared too.
        QCOMPARE(host.slideshow.slides.at(0).Position, QString("0"));
        QCOMPARE(host.slideshow.slides.at(1).Position, QString());
        QCOMPARE(host.slideshow.slides.at(2).Position, QString());
        QCOMPARE(host.slideshow.slides.at(2).spare, QString());
        QCOMPARE(host.text("lblSoundPos"), QString("Default"));
        QVERIFY(host.slideshow.SlideshowChanged);
        QCOMPARE(host.dialogs.shown.at(0).text,
                 QString("This will reset sound settings for ALL the slides in this slideshow"));
    }

    // Without a sound output the window says so beside the sound controls, once, instead of a
    // message each time; the sound still opens and plays (silently, keeping time).
    void noSoundOutputIsShownInTheWindow() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tune.wav");
        QVERIFY(WriteWavFile(wav, 1.0));
        FakeSoundPlayer sound;
        sound.length = 60.0;
        Host host(sound);
        // The notice label is created by SoundSync, so it is found under the window.
        const auto* notice = host.get<QLabel>("lblNoSoundOutput");
        host.slideshow.SoundFile = wav;
        host.sync->SetupSoundControls();
        QVERIFY(notice->isHidden());

        // The fake then reports no output device; a second setup shows the notice but keeps the
        // controls enabled and shows no dialog.
        sound.output = false;
        host.sync->SetupSoundControls();
        QVERIFY(!notice->isHidden());
        QCOMPARE(host.soundControls(), QString("on"));
        QVERIFY(host.dialogs.shown.isEmpty());

        // Clearing the file hides the notice again.
        host.click("btnClear");
        QVERIFY(notice->isHidden());
    }

    void missingSoundFileIsReported() {
        FakeSoundPlayer sound;
        Host host(sound);
        host.slideshow.SoundFile = "/nowhere/gone.wav";
        // A missing file is reported once, and SoundFile and its label are both cleared, so the
        // next setup does not report it again.
        host.sync->SetupSoundControls();
        QCOMPARE(host.dialogs.messages(), QStringList{"Sound file '/nowhere/gone.wav' not found"});
        QVERIFY(host.slideshow.SoundFile.isEmpty());
        QVERIFY(host.text("lblSoundFile").isEmpty());
        QCOMPARE(host.soundControls(), QString("off"));

        // A device under the sound's name is not handed to the player, and says why.
        host.dialogs.shown.clear();
        // /dev/zero exists but is not a regular file, so it gets its own message and the player is
        // never given the path.
        host.slideshow.SoundFile = "/dev/zero";
        host.sync->SetupSoundControls();
        QCOMPARE(host.dialogs.messages(), QStringList{"Sound file '/dev/zero' is not a file"});
        QVERIFY(sound.fileName().isEmpty());
        QVERIFY(host.slideshow.SoundFile.isEmpty());
    }

    // Files the real player cannot play are refused with the path; a generated WAV plays.
    void realPlayerFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("playable");
        QTest::newRow("generated wav") << MakeWav(2.0) << true;
        QTest::newRow("text") << QByteArray("This is not a sound.\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("data chunk claims 4 GB") << HugeClaimWav() << true;
    }
    void realPlayerFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, playable);
        QTemporaryDir dir;
        const QString path = dir.filePath("sound.wav");
        QVERIFY(WriteBytes(path, bytes));
        // The real player, unlike the fake, reads the file, so these rows depend on what it can
        // decode.
        QtSoundPlayer sound;
        Host host(sound);
        host.slideshow.SoundFile = path;
        host.sync->SetupSoundControls();
        if (!playable) {
            QCOMPARE(host.dialogs.messages(),
                     QStringList{"Sound file '" + path + "' cannot be played"});
            QVERIFY(host.slideshow.SoundFile.isEmpty());
            QVERIFY(sound.fileName().isEmpty());
            QCOMPARE(host.soundControls(), QString("off"));
            // With no sound loaded, hasSound is false; the two clicks below must then leave slot
            // 0's Position empty.
            QVERIFY(!host.sync->hasSound());
            // Nothing left to divide by: the buttons do nothing.
            host.click("btnPlay");
            host.click("btnSetTime");
            QCOMPARE(host.slideshow.slides.at(0).Position, QString());
            return;
        }
        // A readable file plays, whatever length its header claims.
        QVERIFY2(host.dialogs.messages().isEmpty(), qPrintable(host.dialogs.messages().join('|')));
        QCOMPARE(host.slideshow.SoundFile, path);
        QCOMPARE(host.soundControls(), QString("on"));
        // The length must come from the sound data read, not from the header: the 4 GB row still
        // plays about one second.
        QVERIFY(sound.duration() > 0.5);
        // The thumb dragged to the middle.
        host.get<QScrollBar>("HScroll1")->setValue(50);
        emit host.get<QScrollBar>("HScroll1")->sliderMoved(50);
        QVERIFY(sound.position() > 0.0);
        QCOMPARE(host.get<QScrollBar>("HScroll1")->value(), 50);
    }

    void positionText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Traced: at most two decimals, with trailing zeros dropped, so 12.5034 gives "12.50",
        // shown as "12.5", 0.456 rounds to "0.46", and 100.0 shows as "100".
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("rounded") << 12.5034 << "12.5";
        QTest::newRow("two places") << 3.14159 << "3.14";
        QTest::newRow("below one") << 0.456 << "0.46";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void positionText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        // The C locale keeps a point as the decimal separator, whatever the locale of the machine
        // running the tests.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(SoundPositionText(seconds), text);
    }
};

QTEST_MAIN(TestSoundSync)
#include "tst_soundsync.moc"
