/*
 * Checks the document model's pure rules without touching files: the display-time table, a
 * Slideshow's slot rules, sound-setting reset and per-slide display seconds, and the parsing of
 * zoom, sound-position and transition text. It also checks the SlideshowNames helpers that sort
 * list text into prompts, export entries and unsafe names. Each `_data` slot fills rows that the
 * matching slot reads back through QFETCH or QTEST by column name, so a column added to one must
 * be added to the other.
 */
#include "document/SlideFields.h"
#include "document/Slideshow.h"
#include "document/SlideshowNames.h"

#include <QtTest>

class SlideshowModelTest : public QObject {
    Q_OBJECT

private slots:
    void displayTimeList_data();
    void displayTimeList();
    void displayTimeListHasNoTwelveToFourteen();
    void slotRules();
    void resetSoundSettings();
    void displaySeconds_data();
    void displaySeconds();
    void zoom_data();
    void zoom();
    void soundPosition_data();
    void soundPosition();
    void transition_data();
    void transition();
    void names_data();
    void names();
};

// The rows pin the table's shape: indices 0 to 10 hold 1 to 11 seconds, index 11 jumps to 15, and
// index 20 holds 60.
void SlideshowModelTest::displayTimeList_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << 1 << "1 secs";
    QTest::newRow("default") << 2 << 3 << "3 secs";
    QTest::newRow("eleven") << 10 << 11 << "11 secs";
    QTest::newRow("after the gap") << 11 << 15 << "15 secs";
    QTest::newRow("last") << 20 << 60 << "60 secs";
}

void SlideshowModelTest::displayTimeList() {
    QFETCH(int, index);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // All four lookups are checked against the same row, so the index-to-seconds and
    // seconds-to-index directions must agree.
    QCOMPARE(DisplayTimeSeconds(index), seconds);
    QCOMPARE(DisplayTimeText(index), text);
    QCOMPARE(DisplayTimeTexts().at(index), text);
    QCOMPARE(DisplayTimeIndexOf(seconds), index);
}

// 21 entries, and 12, 13 and 14 seconds are skipped between index 10 and index 11.
void SlideshowModelTest::displayTimeListHasNoTwelveToFourteen() {
    QCOMPARE(DisplayTimeTexts().size(), 21);
    QCOMPARE(DisplayTimeIndexOf(12), -1);
    QCOMPARE(DisplayTimeIndexOf(14), -1);
    // The lookup takes a fractional value and only answers for an exact table entry, so 3.5 gives
    // -1 like a missing whole number.
    QCOMPARE(DisplayTimeIndexOf(3.5), -1);
}

// A new Slideshow starts with StripColumns slots, none filled, and -1 marks that no slot is
// filled.
void SlideshowModelTest::slotRules() {
    Slideshow show;
    QCOMPARE(show.slides.size(), StripColumns);
    QCOMPARE(show.lastFilledSlot(), -1);
    QCOMPARE(show.playedSlideCount(), 0);

    // Pictures in slots 0, 1 and 3: two slides are played, slot 3 is the last to save.
    show.slides[0].Name = "/p/a.jpg";
    show.slides[1].Name = "/p/b.jpg";
    show.slides[3].Name = "/p/d.jpg";
    show.slides[2].Time = "5"; // a slot without a picture is empty whatever else it holds
    QCOMPARE(show.playedSlideCount(), 2);
    QCOMPARE(show.lastFilledSlot(), 3);

    // Padding refills a shortened list with default Slides up to StripColumns; slot 7 being a
    // default Slide shows that StripColumns is above 7.
    show.slides.resize(3);
    show.padToStripColumns();
    QCOMPARE(show.slides.size(), StripColumns);
    QCOMPARE(show.slides.at(7), Slide());

    // Padding only adds: a list of 11 slots keeps all 11.
    show.slides.resize(11);
    show.padToStripColumns();
    QCOMPARE(show.slides.size(), 11);
}

// Every slot gets a picture, spare text and an "Off" position, so the reset's effect on each field
// can be seen.
void SlideshowModelTest::resetSoundSettings() {
    Slideshow show;
    show.slides.resize(3);
    for (Slide& slide : show.slides) {
        slide.Name = "/p/x.jpg";
        slide.spare = "old";
        slide.Position = "Off";
    }
    // Expected result: the first slot's position becomes "0", the later ones become empty, spare
    // is cleared everywhere, and the pictures stay.
    show.resetSoundSettings();
    QCOMPARE(show.slides.at(0).Position, QString("0"));
    QCOMPARE(show.slides.at(1).Position, QString());
    QCOMPARE(show.slides.at(2).Position, QString());
    for (const Slide& slide : show.slides) {
        QCOMPARE(slide.spare, QString());
        QCOMPARE(slide.Name, QString("/p/x.jpg"));
    }
}

// Only empty time text falls back to the default index: "0" stays 0 seconds, while empty with
// default index 4 gives 5 seconds and with index 20 gives 60.
void SlideshowModelTest::displaySeconds_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<double>("seconds");
    QTest::newRow("fraction") << "3.5" << 2 << 3.5;
    QTest::newRow("recorded") << "3.546875" << 2 << 3.546875;
    QTest::newRow("zero") << "0" << 2 << 0.0;
    QTest::newRow("empty uses default") << "" << 4 << 5.0;
    QTest::newRow("empty, last entry") << "" << 20 << 60.0;
}

void SlideshowModelTest::displaySeconds() {
    QFETCH(QString, time);
    QFETCH(int, defaultIndex);
    QFETCH(double, seconds);
    Slideshow show;
    show.defaultDisplayTimeIndex = defaultIndex;
    // Slot 1 carries a picture so that it counts as a filled slot whose time is read.
    show.slides[1].Name = "/p/a.jpg";
    show.slides[1].Time = time;
    QCOMPARE(show.displaySeconds(1), seconds);
}

// Zoom text is "percent, x, y" with or without spaces; missing parts read as 0.
void SlideshowModelTest::zoom_data() {
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("threeParts");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("point");
    // A point exists only when x and y are both above zero: "50, 0, 384" and "50, 10, -4" give
    // none, and "40" alone is present without three parts.
    QTest::newRow("usual") << "70, 512, 384" << true << true << 70.0 << 512.0 << 384.0 << true;
    QTest::newRow("no spaces") << "30,10,20" << true << true << 30.0 << 10.0 << 20.0 << true;
    QTest::newRow("no point") << "50,," << true << true << 50.0 << 0.0 << 0.0 << false;
    QTest::newRow("x zero") << "50, 0, 384" << true << true << 50.0 << 0.0 << 384.0 << false;
    QTest::newRow("y negative") << "50, 10, -4" << true << true << 50.0 << 10.0 << -4.0 << false;
    QTest::newRow("percent only") << "40" << true << false << 40.0 << 0.0 << 0.0 << false;
    QTest::newRow("none") << "" << false << false << 0.0 << 0.0 << 0.0 << false;
}

void SlideshowModelTest::zoom() {
    QFETCH(QString, zoom);
    const ZoomSetting setting = ReadZoom(zoom);
    QTEST(setting.present, "present");
    QTEST(setting.hasThreeParts, "threeParts");
    QTEST(setting.percent, "percent");
    QTEST(setting.x, "x");
    QTEST(setting.y, "y");
    QTEST(setting.hasPoint(), "point");
}

// The kinds are compared as ints because QTest columns hold plain types.
void SlideshowModelTest::soundPosition_data() {
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("seconds");
    const int def = int(SoundPosition::Kind::Default);
    const int off = int(SoundPosition::Kind::Off);
    const int secs = int(SoundPosition::Kind::Seconds);
    // Empty text and "default" in any case give Default, and "off" in any case gives Off; numeric
    // text gives Seconds with its value.
    QTest::newRow("empty") << "" << def << 0.0;
    QTest::newRow("Default") << "Default" << def << 0.0;
    QTest::newRow("default") << "default" << def << 0.0;
    QTest::newRow("OFF") << "OFF" << off << 0.0;
    QTest::newRow("Off") << "Off" << off << 0.0;
    QTest::newRow("off") << "off" << off << 0.0;
    QTest::newRow("start") << "0" << secs << 0.0;
    QTest::newRow("fraction") << "12.53" << secs << 12.53;
}

void SlideshowModelTest::soundPosition() {
    QFETCH(QString, position);
    const SoundPosition read = ReadSoundPosition(position);
    QTEST(int(read.kind), "kind");
    QTEST(read.seconds, "seconds");
}

// Reading ignores case ("cut", "WIPE LEFT"), naming gives the capitalised form, and both Default
// and Unknown name as empty text.
void SlideshowModelTest::transition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "" << int(TransitionKind::Default) << "";
    QTest::newRow("Fade") << "Fade" << int(TransitionKind::Fade) << "Fade";
    QTest::newRow("cut") << "cut" << int(TransitionKind::Cut) << "Cut";
    QTest::newRow("box out") << "box out" << int(TransitionKind::BoxOut) << "Box Out";
    QTest::newRow("WIPE LEFT") << "WIPE LEFT" << int(TransitionKind::WipeLeft) << "Wipe Left";
    QTest::newRow("Wipe Right") << "Wipe Right" << int(TransitionKind::WipeRight) << "Wipe Right";
    QTest::newRow("unknown") << "Dissolve" << int(TransitionKind::Unknown) << "";
}

void SlideshowModelTest::transition() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(ReadTransition(text)), kind);
    // The kind is rebuilt from the row's int so the name is taken from the enum value, not from
    // the text that was read.
    QTEST(TransitionName(TransitionKind(kind)), "name");
}

// "SELECT slideshow" and "new Slideshow" are the list's prompts and count as unnamed, and
// StorageName leaves them as they are.
void SlideshowModelTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QString>("storage");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("empty") << "" << true << false << "" << false;
    QTest::newRow("select") << "SELECT slideshow" << true << false << "SELECT slideshow" << false;
    QTest::newRow("new") << "new Slideshow" << true << false << "new Slideshow" << false;
    QTest::newRow("plain") << "Holiday" << false << false << "Holiday" << false;
    // An export entry ends in "(exp)" in any case, and its storage name is the text without the
    // last six characters: "Trip (exp)" gives "Trip".
    QTest::newRow("export") << "Trip (exp)" << false << true << "Trip" << false;
    QTest::newRow("export upper") << "Trip (EXP)" << false << true << "Trip" << false;
    // The ending is found without its space but six characters are dropped.
    QTest::newRow("export no space") << "Trip(exp)" << false << true << "Tri" << false;
    QTest::newRow("only ending") << "(exp)" << false << true << "" << false;
    // Slashes, backslashes, ".." anywhere and absolute paths are unsafe; a single dot, as in "Mr.
    // Smith", is allowed.
    QTest::newRow("slash") << "a/b" << false << false << "a/b" << true;
    QTest::newRow("backslash") << "a\\b" << false << false << "a\\b" << true;
    QTest::newRow("dot dot") << ".." << false << false << ".." << true;
    QTest::newRow("absolute") << "/etc/passwd" << false << false << "/etc/passwd" << true;
    QTest::newRow("dots inside") << "x..y" << false << false << "x..y" << true;
    QTest::newRow("one dot") << "Mr. Smith" << false << false << "Mr. Smith" << false;
}

void SlideshowModelTest::names() {
    QFETCH(QString, name);
    QTEST(SlideshowNames::IsUnnamed(name), "unnamed");
    QTEST(SlideshowNames::IsExportName(name), "exported");
    QTEST(SlideshowNames::StorageName(name), "storage");
    QTEST(SlideshowNames::IsUnsafe(name), "unsafe");
}

QTEST_MAIN(SlideshowModelTest)
#include "tst_slideshowmodel.moc"
