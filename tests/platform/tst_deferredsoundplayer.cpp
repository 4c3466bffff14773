// The sound player made on the first sound file: nothing is made before, the kept settings
// reach the player before its first file opens, and a player that cannot be made leaves
// every file unreadable rather than failing.
#include "app/SoundModule.h"
#include "platform/DeferredSoundPlayer.h"
#include "platform/ProgramModules.h"
#include "support/Fakes.h"
#include "support/WavWriter.h"

#include <QTemporaryDir>
#include <QtTest>

class TestDeferredSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    void madeWhenTheFirstFileOpens();
    void withoutAPlayerEveryFileIsUnreadable();
    void theBuiltModuleMakesAWorkingPlayer();
    void noModuleGivesNoPlayer();
};

// The factory counts its calls and keeps the fake it made, so the test can check when the player
// is built and what it was told.
void TestDeferredSoundPlayer::madeWhenTheFirstFileOpens() {
    int made = 0;
    FakeSoundPlayer* fake = nullptr;
    DeferredSoundPlayer sound([&] {
        ++made;
        auto player = std::make_unique<FakeSoundPlayer>();
        fake = player.get();
        return player;
    });
    sound.setVolume(-600);
    sound.setAutoStart(false);
    // An empty name must not build the player; with the play and setPosition around it, name,
    // state and volume still answer from kept settings: empty, Stopped, -600.
    sound.setFileName(QString());
    sound.play();
    sound.setPosition(3.0);
    QCOMPARE(made, 0);
    QCOMPARE(sound.fileName(), QString());
    QCOMPARE(sound.playState(), SoundPlayer::Stopped);
    QCOMPARE(sound.volume(), -600);

    // The first real name builds the player once; the kept volume reaches it before the open, and
    // the kept autoStart false too.
    sound.setFileName(QStringLiteral("a.wav"));
    QCOMPARE(made, 1);
    QCOMPARE(fake->calls, (QStringList{"volume -600", "open a.wav"}));
    QVERIFY(!fake->autoStart);

    // From here calls go to the one player in order; calls.mid(2) skips the two entries already
    // checked.
    fake->length = 12.0;
    sound.setFileName(QStringLiteral("b.wav"));
    sound.setVolume(-300);
    sound.play();
    QCOMPARE(made, 1);
    QCOMPARE(sound.fileName(), QStringLiteral("b.wav"));
    QCOMPARE(sound.duration(), 12.0);
    QCOMPARE(sound.playState(), SoundPlayer::Playing);
    QCOMPARE(fake->calls.mid(2), (QStringList{"open b.wav", "volume -300", "play"}));
}

// A factory that returns null is tried only once; later names are still kept, but read as empty:
// zero duration and position, Stopped.
void TestDeferredSoundPlayer::withoutAPlayerEveryFileIsUnreadable() {
    int tries = 0;
    DeferredSoundPlayer sound([&] {
        ++tries;
        return std::unique_ptr<SoundPlayer>();
    });
    sound.setFileName(QStringLiteral("a.wav"));
    sound.play();
    sound.setFileName(QStringLiteral("b.wav"));
    QCOMPARE(tries, 1);
    QCOMPARE(sound.fileName(), QStringLiteral("b.wav"));
    QCOMPARE(sound.duration(), 0.0);
    QCOMPARE(sound.position(), 0.0);
    QCOMPARE(sound.playState(), SoundPlayer::Stopped);
}

void TestDeferredSoundPlayer::theBuiltModuleMakesAWorkingPlayer() {
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(WriteWavFile(wav, 2.0));
    const QString missing = dir.filePath(QStringLiteral("nowhere"));
    // The first folder does not exist, so the module must be found in the second, the program's
    // folder.
    ProgramModules::SetFolders({missing, QStringLiteral(ORRISDECK_PROGRAM_DIR)});
    std::unique_ptr<SoundPlayer> player = SoundModule::Create();
    QVERIFY(player != nullptr);
    player->setAutoStart(false);
    player->setFileName(wav);
    // The tone is written two seconds long; 0.05 allows for the decoder's rounding of its length.
    QVERIFY(qAbs(player->duration() - 2.0) < 0.05);
    QCOMPARE(player->playState(), SoundPlayer::Stopped);
}

void TestDeferredSoundPlayer::noModuleGivesNoPlayer() {
    QTemporaryDir dir;
    ProgramModules::SetFolders({dir.path()});
    // An empty folder holds no module: Create gives null and logs this warning, which the test
    // expects.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The sound player cannot be loaded"));
    QVERIFY(SoundModule::Create() == nullptr);
}

QTEST_MAIN(TestDeferredSoundPlayer)
#include "tst_deferredsoundplayer.moc"
