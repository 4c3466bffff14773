#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/PictureDefaults.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"

#include <QtTest>

// The shell's small start-up and shutdown pieces: stored speeds, the screen check and
// the command line.
class TestShellSettings : public QObject {
    Q_OBJECT

private slots:
    void pictureDefaults_data();
    void pictureDefaults();
    void pictureDefaultsReadEachName();
    void shutdownSettingsWrittenInOrder();
    void displayCheck_data();
    void displayCheck();
    void splitCommandLine_data();
    void splitCommandLine();
    void commandLineText_data();
    void commandLineText();
};

// A store that also records the order of writes.
class OrderedSettingsStore final : public SettingsStore {
public:
    QStringList writes;
    QString ReadSettingValue(const QString&) const override { return QString(); }
    bool WriteSettingValue(const QString& name, const QString& text) override {
        writes.append(name + QLatin1Char('=') + text);
        return true;
    }
};

void TestShellSettings::pictureDefaults_data() {
    QTest::addColumn<QString>("stored");      // the same text under all four names
    QTest::addColumn<QList<int>>("expected"); // pan, fade, wipe, zoom
    QTest::newRow("nothing stored") << QString() << QList<int>{9, 9, 3, 3};
    QTest::newRow("five") << "5" << QList<int>{5, 5, 5, 5};
    QTest::newRow("zero counts as missing") << "0" << QList<int>{9, 9, 3, 3};
    QTest::newRow("not a number") << "abc" << QList<int>{9, 9, 3, 3};
    QTest::newRow("stored empty (a space)") << " " << QList<int>{9, 9, 3, 3};
    QTest::newRow("rounds half to even") << "2.5" << QList<int>{2, 2, 2, 2};
    QTest::newRow("rounds to zero") << "0.4" << QList<int>{9, 9, 3, 3};
    QTest::newRow("leading number") << " 7 fast" << QList<int>{7, 7, 7, 7};
    QTest::newRow("far too large")
        << "1e30" << QList<int>{2147483647, 2147483647, 2147483647, 2147483647};
}

void TestShellSettings::pictureDefaults() {
    QFETCH(QString, stored);
    QFETCH(QList<int>, expected);
    MemorySettingsStore settings;
    if (!stored.isNull())
        for (const char* name : {"panrate", "faderate", "wiperate", "zoomspeed"})
            settings.values.insert(QLatin1String(name), stored);
    const PictureDefaults defaults = LoadPictureDefaults(settings);
    QCOMPARE(
        (QList<int>{defaults.panRate, defaults.fadeRate, defaults.wipeRate, defaults.zoomSpeed}),
        expected);
    QCOMPARE(defaults.displayTimeIndex, 2);
    QCOMPARE(defaults.transitionIndex, 0);
}

void TestShellSettings::pictureDefaultsReadEachName() {
    MemorySettingsStore settings;
    settings.values = {{"panrate", "12"}, {"faderate", "5"}, {"wiperate", "1"}, {"zoomspeed", "8"}};
    const PictureDefaults defaults = LoadPictureDefaults(settings);
    QCOMPARE(defaults.panRate, 12);
    QCOMPARE(defaults.fadeRate, 5);
    QCOMPARE(defaults.wipeRate, 1);
    QCOMPARE(defaults.zoomSpeed, 8);
}

void TestShellSettings::shutdownSettingsWrittenInOrder() {
    OrderedSettingsStore settings;
    WriteShutdownSettings(settings, "", "/home/ann/Pictures", 9, 3, 7, 2);
    QCOMPARE(settings.writes, (QStringList{"ssaddr=", "pixfldr=/home/ann/Pictures", "panrate=9",
                                           "zoomspeed=3", "faderate=7", "wiperate=2"}));

    MemorySettingsStore memory; // an empty folder is kept as a single space
    WriteShutdownSettings(memory, "", "", 9, 3, 9, 3);
    QCOMPARE(memory.values.value("ssaddr"), QString(" "));
    QCOMPARE(LoadPictureDefaults(memory).fadeRate, 9);
}

void TestShellSettings::displayCheck_data() {
    const QString designed = QStringLiteral(
        "\r\nSlideshow is designed for screen resolutions of SVGA (800x600) or XGA (1024x768)\r\n");
    const QString refusal =
        designed +
        QStringLiteral("Please use Control Panel to change resolution to at least 800 x 600");
    const QString warning = designed + QStringLiteral("Please use Control Panel to change "
                                                      "resolution\r\n(or Cancel to proceed without "
                                                      "change)");
    using A = Dialogs::Answer;
    using B = Dialogs::Buttons;
    QTest::addColumn<QSize>("size");
    QTest::addColumn<A>("answer");
    QTest::addColumn<QString>("message"); // "" when none is shown
    QTest::addColumn<B>("buttons");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("800x600") << QSize(800, 600) << A::Ok << QString() << B::Ok << true;
    QTest::newRow("1024x768") << QSize(1024, 768) << A::Ok << QString() << B::Ok << true;
    QTest::newRow("1024x600") << QSize(1024, 600) << A::Ok << QString() << B::Ok << true;
    QTest::newRow("640x480 refused")
        << QSize(640, 480) << A::Ok << "Your monitor is set to 640 by 480" + refusal << B::Ok
        << false;
    QTest::newRow("800x480 refused by height")
        << QSize(800, 480) << A::Ok << "Your monitor is set to 800 by 480" + refusal << B::Ok
        << false;
    QTest::newRow("799x768 refused by width")
        << QSize(799, 768) << A::Ok << "Your monitor is set to 799 by 768" + refusal << B::Ok
        << false;
    QTest::newRow("1280x1024 OK ends")
        << QSize(1280, 1024) << A::Ok << "Your monitor is set to 1280 by 1024" + warning
        << B::OkCancel << false;
    QTest::newRow("1280x1024 Cancel goes on")
        << QSize(1280, 1024) << A::Cancel << "Your monitor is set to 1280 by 1024" + warning
        << B::OkCancel << true;
    QTest::newRow("1280x768 warned by width")
        << QSize(1280, 768) << A::Cancel << "Your monitor is set to 1280 by 768" + warning
        << B::OkCancel << true;
    QTest::newRow("1024x769 warned by height")
        << QSize(1024, 769) << A::Ok << "Your monitor is set to 1024 by 769" + warning
        << B::OkCancel << false;
}

void TestShellSettings::displayCheck() {
    QFETCH(QSize, size);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QString, message);
    QFETCH(Dialogs::Buttons, buttons);
    QFETCH(bool, goesOn);
    FakeScreen screen;
    screen.screenSize = size;
    FakeDialogs dialogs;
    dialogs.answers = {answer};
    ScreenMetrics metrics;

    QCOMPARE(CheckDisplay(screen, dialogs, metrics), goesOn);
    QCOMPARE(metrics.width, size.width());
    QCOMPARE(metrics.height, size.height());
    QCOMPARE(metrics.widthTwips, size.width() * 15);
    QCOMPARE(metrics.heightTwips, size.height() * 15);
    if (message.isEmpty()) {
        QVERIFY(dialogs.shown.isEmpty());
    } else {
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.at(0).text, message);
        QCOMPARE(dialogs.shown.at(0).buttons, buttons);
    }
}

void TestShellSettings::splitCommandLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");
    QTest::newRow("name only") << "Holiday"
                               << "Holiday"
                               << "m";
    QTest::newRow("exported, capital A") << "Holiday (exp),A"
                                         << "Holiday (exp)"
                                         << "A";
    QTest::newRow("unknown mode kept") << "Holiday,x"
                                       << "Holiday"
                                       << "x";
    QTest::newRow("extra parts ignored") << "a,m,extra"
                                         << "a"
                                         << "m";
    QTest::newRow("empty") << ""
                           << ""
                           << "m";
    QTest::newRow("no trimming") << " Holiday , a"
                                 << " Holiday "
                                 << " a";
    QTest::newRow("empty mode") << "Holiday,"
                                << "Holiday"
                                << "";
}

void TestShellSettings::splitCommandLine() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    const CommandLine line = SplitCommandLine(text);
    QCOMPARE(line.name, name);
    QCOMPARE(line.mode, mode);
}

void TestShellSettings::commandLineText_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("program only") << QStringList{"/usr/bin/orrisdeck"} << "";
    QTest::newRow("nothing at all") << QStringList{} << "";
    QTest::newRow("one word") << QStringList{"orrisdeck", "Holiday,a"} << "Holiday,a";
    QTest::newRow("name split by the shell")
        << QStringList{"orrisdeck", "Holiday", "(exp),A"} << "Holiday (exp),A";
    QTest::newRow("quoted name kept whole")
        << QStringList{"orrisdeck", "Summer  Trip,m"} << "Summer  Trip,m";
}

void TestShellSettings::commandLineText() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QCOMPARE(CommandLineText(arguments), text);
}

QTEST_APPLESS_MAIN(TestShellSettings)
#include "tst_shellsettings.moc"
