/*
 * Checks the start-up screen test and the command-line helpers against a fake screen, fake dialogs
 * and an in-memory settings store, with no application object, since QTEST_APPLESS_MAIN makes
 * none. Each display row gives a screen size and a scripted answer, and expects the message text,
 * its buttons, whether start-up goes on, and metrics in pixels and in units fifteen times those. A
 * separate test follows the list of sizes remembered under "largescreens" across repeated checks.
 * The command-line rows show how the argument list is joined into one text and how that text
 * splits into a name and a mode.
 */
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"

#include <QtTest>

// The shell's small start-up pieces: the screen check and the command line.
class TestShellSettings : public QObject {
    Q_OBJECT

private slots:
    void displayCheck_data();
    void displayCheck();
    void goingOnIsRememberedForThatSize();
    void splitCommandLine_data();
    void splitCommandLine();
    void commandLineText_data();
    void commandLineText();
};

// Sizes below 800 wide or 600 high are refused with only an Ok button, and start-up ends whatever
// the answer. Sizes within 800 to 1024 by 600 to 768 show nothing. Larger sizes are warned with
// OK/Cancel, Cancel being the default: Cancel goes on and Ok ends. One over the limit on either
// side is enough, as 799x768 and 1024x769 show.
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
        << B::OkCancelDefaultCancel << false;
    QTest::newRow("1280x1024 Cancel goes on")
        << QSize(1280, 1024) << A::Cancel << "Your monitor is set to 1280 by 1024" + warning
        << B::OkCancelDefaultCancel << true;
    QTest::newRow("1280x768 warned by width")
        << QSize(1280, 768) << A::Cancel << "Your monitor is set to 1280 by 768" + warning
        << B::OkCancelDefaultCancel << true;
    QTest::newRow("1024x769 warned by height")
        << QSize(1024, 769) << A::Ok << "Your monitor is set to 1024 by 769" + warning
        << B::OkCancelDefaultCancel << false;
}

// Each row uses a fresh empty store, so no size is already remembered and the warning always
// appears for large screens.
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
    MemorySettingsStore settings;

    QCOMPARE(CheckDisplay(screen, dialogs, metrics, settings), goesOn);
    QCOMPARE(metrics.width, size.width());
    QCOMPARE(metrics.height, size.height());
    // Metrics also hold the size in units of fifteen per pixel: 800 pixels give 12000.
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

// After the user has gone on once at a screen size, that size starts without the warning;
// OK (quitting) remembers nothing, and another size is still warned about.
void TestShellSettings::goingOnIsRememberedForThatSize() {
    FakeScreen screen;
    FakeDialogs dialogs;
    MemorySettingsStore settings;
    ScreenMetrics metrics;
    screen.screenSize = QSize(1920, 1080);
    dialogs.answers = {Dialogs::Answer::Ok};
    // Answering Ok to the warning ends start-up and stores nothing, so the next check warns again.
    QVERIFY(!CheckDisplay(screen, dialogs, metrics, settings));
    dialogs.answers = {Dialogs::Answer::Cancel};
    QVERIFY(CheckDisplay(screen, dialogs, metrics, settings));
    QCOMPARE(dialogs.shown.size(), 2);
    // Only the size where the user went on is stored.
    QCOMPARE(settings.values.value("largescreens"), QStringLiteral("1920x1080"));

    // The remembered size passes without a dialog; the count of shown dialogs stays at two.
    QVERIFY(CheckDisplay(screen, dialogs, metrics, settings));
    QCOMPARE(dialogs.shown.size(), 2);

    screen.screenSize = QSize(2560, 1440);
    dialogs.answers = {Dialogs::Answer::Cancel};
    QVERIFY(CheckDisplay(screen, dialogs, metrics, settings));
    QCOMPARE(dialogs.shown.size(), 3);
    // A further size is warned about and, after Cancel, appended to the list with a ';' between
    // the two sizes.
    QCOMPARE(settings.values.value("largescreens"), QStringLiteral("1920x1080;2560x1440"));
}

// Text without a comma takes the default mode "m", and so does empty text. Only the first two
// comma parts count, letter case and spaces are kept, and a trailing comma gives an empty mode
// rather than the default.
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

// Arguments after the program name are joined with single spaces, so a name the shell split comes
// back whole. An empty list, or one holding just the program, gives empty text, and spaces inside
// one argument are kept as they are.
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
