// Finding the beats of a sound: aubio's tracker for tempo and phase, each beat moved to the
// onset next to it, checked on generated click tracks and on generated songs whose tempo
// changes, that swing, and that break off for a few bars.
#include "sound/BeatGrid.h"
#include "sound/SoundAnalysis.h"
#include "support/ClickTrack.h"
#include "support/GeneratedSong.h"
#include "support/WavWriter.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

Q_DECLARE_METATYPE(QVector<SongPart>)

class TestBeatFinder : public QObject {
    Q_OBJECT
private slots:
    void clickTracks_data();
    void clickTracks();
    void songs_data();
    void songs();
    void silenceHasNoBeats_data();
    void silenceHasNoBeats();
    void soundFileIsDecodedAndMeasured();
    void unreadableFileSaysWhy();
    void placingMovesDropsAndFills();
};

void TestBeatFinder::clickTracks_data() {
    QTest::addColumn<double>("bpm");
    for (double bpm : {60.0, 90.0, 120.0, 150.0, 180.0})
        QTest::newRow(qPrintable(QStringLiteral("%1 a minute").arg(bpm))) << bpm;
}

void TestBeatFinder::clickTracks() {
    QFETCH(double, bpm);
    const ClickTrack track = MakeClickTrack(bpm, 30.0);
    const SoundAnalysis analysis = AnalyseSound(track.sound);
    QVERIFY2(analysis.ok(), qPrintable(analysis.error));
    QCOMPARE(analysis.seconds, 30.0);
    // Nearly every beat is found (the tracker needs a few to lock on) and none twice.
    QVERIFY2(analysis.beats.size() >= track.beats.size() - 6,
             qPrintable(QString::number(analysis.beats.size())));
    QVERIFY(analysis.beats.size() <= track.beats.size());
    QVERIFY(std::is_sorted(analysis.beats.begin(), analysis.beats.end()));
    int close = 0;
    for (int i = 4; i < analysis.beats.size(); ++i)
        close += NearestGap(track.beats, analysis.beats.at(i)) <= 0.020 ? 1 : 0;
    const int counted = analysis.beats.size() - 4;
    QVERIFY2(close >= 0.95 * counted,
             qPrintable(QStringLiteral("%1 of %2 within 20 ms").arg(close).arg(counted)));
}

void TestBeatFinder::songs_data() {
    QTest::addColumn<QVector<SongPart>>("parts");
    // The tracker keeps the old tempo for several seconds after a change: its beats drift
    // across the music's and land on the half beats for a while.
    QTest::newRow("speeds up from 110 to 140 a minute") << QVector<SongPart>{{110, 12}, {140, 12}};
    QTest::newRow("slows down from 140 to 96 a minute") << QVector<SongPart>{{140, 12}, {96, 12}};
    QTest::newRow("speeds up gradually from 100 to 140 a minute")
        << QVector<SongPart>{{100, 4}, {100, 8, 0.5, true, 140}, {140, 8}};
    // The eighths between the beats come late, two thirds of the way.
    QTest::newRow("swing at 120 a minute") << QVector<SongPart>{{120, 24, 2.0 / 3}};
    // Four bars of a quiet chord alone, no attack: the beats go on through them.
    QTest::newRow("a quiet break") << QVector<SongPart>{{120, 8}, {120, 4, 0.5, false}, {120, 8}};
    // After eight bars the tracker comes back on the half beats for a while.
    QTest::newRow("a long quiet break at 140 a minute")
        << QVector<SongPart>{{140, 8}, {140, 8, 0.5, false}, {140, 8}};
}

void TestBeatFinder::songs() {
    QFETCH(QVector<SongPart>, parts);
    const GeneratedSong song = MakeSong(parts);
    const SoundAnalysis analysis = AnalyseSound(song.sound);
    QVERIFY2(analysis.ok(), qPrintable(analysis.error));
    QVERIFY(std::is_sorted(analysis.beats.begin(), analysis.beats.end()));
    // Of the beats found (after the first four, while the tracker locks on), 95 % lie within
    // 20 ms of the song's.
    int close = 0;
    QStringList far;
    for (int i = 4; i < analysis.beats.size(); ++i) {
        const bool near = NearestGap(song.beats, analysis.beats.at(i)) <= 0.020;
        close += near ? 1 : 0;
        if (!near)
            far << QString::number(analysis.beats.at(i), 'f', 3);
    }
    const int counted = analysis.beats.size() - 4;
    QVERIFY2(counted > 0 && close >= 0.95 * counted,
             qPrintable(QStringLiteral("%1 of %2 within 20 ms; off: %3")
                            .arg(close)
                            .arg(counted)
                            .arg(far.join(QLatin1Char(' ')))));
    // And they are the song's beats, not a few sure ones: nine in ten of them are found.
    int found = 0;
    for (double beat : song.beats)
        found += NearestGap(analysis.beats, beat) <= 0.020 ? 1 : 0;
    QVERIFY2(
        found >= 0.9 * song.beats.size(),
        qPrintable(
            QStringLiteral("%1 of the song's %2 beats found").arg(found).arg(song.beats.size())));
}

void TestBeatFinder::silenceHasNoBeats_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("silentFrom");
    QTest::addColumn<double>("silentTo");
    QTest::addColumn<int>("fewestBeats");
    QTest::addColumn<int>("beatsInside"); // the beats placed in the silent stretch
    QTest::newRow("a silent minute") << 60.0 << 0.0 << 60.0 << 0 << 0;
    QTest::newRow("silence between music") << 60.0 << 20.0 << 40.0 << 65 << 0;
    QTest::newRow("silence at the end") << 40.0 << 25.0 << 40.0 << 40 << 0;
    // A rest shorter than a second is not silence: the beats at 10.5 and 11 s stay.
    QTest::newRow("a short rest") << 30.0 << 10.3 << 11.2 << 50 << 2;
}

// Digital silence, alone or between stretches of a click track: the tracker goes on beating
// through it, but no beat is placed where nothing is heard.
void TestBeatFinder::silenceHasNoBeats() {
    QFETCH(double, seconds);
    QFETCH(double, silentFrom);
    QFETCH(double, silentTo);
    QFETCH(int, fewestBeats);
    QFETCH(int, beatsInside);
    ClickTrack track = MakeClickTrack(120.0, seconds);
    const qint64 from = qint64(silentFrom * DecodedSound::Rate) * DecodedSound::Channels;
    const qint64 to = qint64(silentTo * DecodedSound::Rate) * DecodedSound::Channels;
    std::fill(track.sound.samples.begin() + from, track.sound.samples.begin() + to, qint16(0));
    const SoundAnalysis analysis = AnalyseSound(track.sound);
    QVERIFY2(analysis.ok(), qPrintable(analysis.error));
    QStringList inside;
    for (double beat : analysis.beats) {
        if (beat > silentFrom + 0.1 && beat < silentTo - 0.1)
            inside.append(QString::number(beat));
    }
    QVERIFY2(inside.size() == beatsInside, qPrintable(inside.join(QLatin1Char(' '))));
    QVERIFY2(analysis.beats.size() >= fewestBeats,
             qPrintable(QString::number(analysis.beats.size())));
}

void TestBeatFinder::soundFileIsDecodedAndMeasured() {
    QTemporaryDir dir;
    const ClickTrack track = MakeClickTrack(120.0, 12.0);
    const QString path = dir.filePath(QStringLiteral("clicks.wav"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MakeWavFromSamples(DecodedSound::Rate, DecodedSound::Channels, track.sound.samples));
    file.close();
    const SoundAnalysis analysis = AnalyseSoundFile(path);
    QVERIFY2(analysis.ok(), qPrintable(analysis.error));
    QVERIFY(std::abs(analysis.seconds - 12.0) < 0.01);
    QCOMPARE(analysis.peaks.size(), SoundAnalysis::PeakCount);
    // The loudest stretch holds a burst; the waveform is quiet between the bursts.
    QVERIFY(*std::max_element(analysis.peaks.begin(), analysis.peaks.end()) > 0.7f);
    QVERIFY(analysis.peaks.at(SoundAnalysis::PeakCount * 3 / 4 / 12) < 0.05f); // at 0.25 s
    QVERIFY(analysis.beats.size() >= 18);
}

void TestBeatFinder::unreadableFileSaysWhy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.mp3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("these are words, not sound");
    file.close();
    const SoundAnalysis analysis = AnalyseSoundFile(path);
    QVERIFY(!analysis.ok());
    QVERIFY2(analysis.error.contains(path), qPrintable(analysis.error));
    QVERIFY(analysis.beats.isEmpty());
}

void TestBeatFinder::placingMovesDropsAndFills() {
    // A tracker a little early, first beating twice as fast between the real beats, then
    // missing one; onsets exactly on the beats 1, 2, ... 8.
    const QVector<double> tracker{0.5, 0.99, 1.5, 1.99, 2.98, 3.99, 5.99, 6.98};
    const QVector<double> onsets{1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(PlaceBeats(tracker, onsets, 8.5), (QVector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Nothing confirms the tracker: its beats stay as they are.
    QCOMPARE(PlaceBeats(tracker, {}, 8.5), tracker);
    QCOMPARE(PlaceBeats({2.0}, onsets, 8.5), QVector<double>{2.0});
}

QTEST_GUILESS_MAIN(TestBeatFinder)
#include "tst_beatfinder.moc"
