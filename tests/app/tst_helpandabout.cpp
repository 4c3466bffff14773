// Help, support and about: the help file found and shown, the support page and mail,
// the about box.
#include "app/HelpMenu.h"
#include "app/HelpWindow.h"
#include "app/ProgramFiles.h"
#include "app/SetupForm.h"
#include "app/VersionForm.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Gives each test its own context and the fake dialogs that collect any message shown.
struct Harness : FakeContext {};

// Built at compile time by string-literal joining with the ORRISDECK_PROGRAM_DIR macro, so the
// tests read the help file that is shipped.
const QString ShippedHelp = QStringLiteral(ORRISDECK_PROGRAM_DIR "/Orrisdeck.HLP");

} // namespace

// Takes the addresses the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Registered with QDesktopServices under the name "open", so it must be a slot.
    void open(const QUrl& url) { opened << url; }
};

class HelpAndAboutTest : public QObject {
    Q_OBJECT
private slots:
    void resourceFolderInBuildAndInstalled_data();
    void resourceFolderInBuildAndInstalled();
    void shippedHelpLinksReachTheirSections();
    void helpContentsShowsTheHelpFile();
    void f1OpensTheHelp();
    void missingHelpFileIsReported();
    void supportPageAndMailGoToTheDesktop();
    void aboutBoxShowsItsRows();
};

// ResourceFolder prefers the program's own folder when Orrisdeck.HLP is there, then
// share/orrisdeck, and falls back to the program's folder when neither has it.
void HelpAndAboutTest::resourceFolderInBuildAndInstalled_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build: beside the program")
        << QStringList{"bin/orrisdeck", "bin/Orrisdeck.HLP"} << "bin";
    QTest::newRow("installed: the data folder")
        << QStringList{"bin/orrisdeck", "share/orrisdeck/Orrisdeck.HLP"} << "share/orrisdeck";
    QTest::newRow("both: the program's own folder first")
        << QStringList{"bin/Orrisdeck.HLP", "share/orrisdeck/Orrisdeck.HLP"} << "bin";
    QTest::newRow("neither: the program's folder") << QStringList{"bin/orrisdeck"} << "bin";
}

void HelpAndAboutTest::resourceFolderInBuildAndInstalled() {
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    for (const QString& file : files) {
        // Makes each file's parent folder first so that WriteBytes can create the file.
        QVERIFY(QDir().mkpath(QFileInfo(prefix.filePath(file)).path()));
        QVERIFY(WriteBytes(prefix.filePath(file), "x"));
    }
    // The data folder is given relative to bin, so ../share/orrisdeck must be resolved from the
    // program's folder.
    QCOMPARE(ProgramFiles::ResourceFolder(prefix.filePath("bin"), "../share/orrisdeck"),
             prefix.filePath(expected));
}

void HelpAndAboutTest::shippedHelpLinksReachTheirSections() {
    const QString html = QString::fromUtf8(ReadBytes(ShippedHelp));
    QVERIFY2(!html.isEmpty(), qPrintable(ShippedHelp));
    QSet<QString> anchors;
    // Only anchors written exactly as <a name="..."> with double quotes are collected.
    for (const auto& match : QRegularExpression(R"re(<a name="([^"]+)")re").globalMatch(html))
        anchors.insert(match.captured(1));
    int links = 0;
    for (const auto& match : QRegularExpression(R"re(<a href="#([^"]+)")re").globalMatch(html)) {
        QVERIFY2(anchors.contains(match.captured(1)), qPrintable(match.captured(1)));
        ++links;
    }
    // At least ten in-page links, so a help file stripped of its links fails too.
    QVERIFY(links >= 10);
    QVERIFY(anchors.contains("contents"));
}

void HelpAndAboutTest::helpContentsShowsTheHelpFile() {
    Harness h;
    h.context.helpFile = ShippedHelp;
    SetupForm window(h.context);
    window.findChild<QAction*>("menuHelpContents")->trigger();

    HelpWindow* help = window.helpMenu().helpWindow();
    QVERIFY(help && help->isVisible());
    // Showing the help must not raise a dialog.
    QVERIFY(h.dialogs.shown.isEmpty());
    const QString text = help->browser()->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Orrisdeck Help")));
    for (const char* topic : {"Composing a slideshow", "Keys and mouse during a show", "Options"})
        QVERIFY2(text.contains(QLatin1String(topic)), topic);

    // Shutdown closes it.
    window.close();
    QVERIFY(!help->isVisible());
}

// F1, the desktop's key for help, opens it from the main window.
void HelpAndAboutTest::f1OpensTheHelp() {
    Harness h;
    h.context.helpFile = ShippedHelp;
    SetupForm window(h.context);
    window.show();
    window.activateWindow();
    // Waits until the window is active so that the F1 key event reaches it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    HelpWindow* help = window.helpMenu().helpWindow();
    QVERIFY(help && help->isVisible());
    window.close();
}

void HelpAndAboutTest::missingHelpFileIsReported() {
    QTemporaryDir dir;
    Harness h;
    h.context.helpFile = dir.filePath("Orrisdeck.HLP");
    SetupForm window(h.context);
    window.findChild<QAction*>("menuHelpContents")->trigger();
    QCOMPARE(h.dialogs.messages(),
             QStringList{"Cannot open the help file '" + h.context.helpFile + "'"});
    // Even when the file cannot be opened, helpWindow() must return a window, since the test
    // dereferences it, and that window stays hidden.
    QVERIFY(!window.helpMenu().helpWindow()->isVisible());
}

void HelpAndAboutTest::supportPageAndMailGoToTheDesktop() {
    UrlCatcher catcher;
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    Harness h;
    SetupForm window(h.context);
    window.findChild<QAction*>("menuHelpSupport")->trigger();
    window.findChild<QAction*>("menuSupportMail")->trigger();
    // The handlers are removed before the checks, because a failed check returns from the test and
    // would leave them installed.
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));

    QCOMPARE(catcher.opened.size(), 2);
    QCOMPARE(catcher.opened[0].scheme(), QStringLiteral("https"));
    QVERIFY(!catcher.opened[0].host().isEmpty());
    const QUrl mail = catcher.opened[1];
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QVERIFY(mail.path().contains(QLatin1Char('@')));
    // Decoded fully, since the subject is encoded in the address.
    QCOMPARE(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded),
             QStringLiteral("Orrisdeck Support Request"));
    QVERIFY(h.dialogs.shown.isEmpty());
}

void HelpAndAboutTest::aboutBoxShowsItsRows() {
    Harness h;
    SetupForm window(h.context);
    window.show();
    window.findChild<QAction*>("submenuVersion")->trigger();
    VersionForm* about = window.helpMenu().aboutBox();
    QVERIFY(about && about->isVisible());
    // The about box must not be modal, so the main window stays usable.
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("Orrisdeck"));

    // Collects the two header texts and then one "item=value" string for each row.
    auto rows = [about] {
        const auto* list = about->findChild<QTreeWidget*>("ListView1");
        QStringList texts{list->headerItem()->text(0), list->headerItem()->text(1)};
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0) + '=' + list->topLevelItem(i)->text(1);
        return texts;
    };
    const QStringList shown = rows();
    QCOMPARE(shown.mid(0, 4), (QStringList{"Item", "Value", "Product Name=Orrisdeck",
                                           "Version=" ORRISDECK_VERSION}));
    QCOMPARE(shown.size(), 5);
    QVERIFY(shown[4].startsWith("Copyright=Copyright"));

    about->findChild<QPushButton*>("Command1")->click();
    QVERIFY(!about->isVisible());
    window.findChild<QAction*>("submenuVersion")->trigger();
    QVERIFY(about->isVisible());
    // Closing and reopening shows the same box with the same rows, none of them added twice.
    QCOMPARE(rows(), shown);
}

QTEST_MAIN(HelpAndAboutTest)
#include "tst_helpandabout.moc"
