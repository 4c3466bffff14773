// Where the file and folder pickers open.
#include "platform/StartFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestStartFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storedFolderElseTheUsersOwn_data();
    void storedFolderElseTheUsersOwn();

private:
    QTemporaryDir home_;
};

// A home of our own with a Music folder and no Pictures folder.
void TestStartFolder::initTestCase() {
    QVERIFY(home_.isValid());
    QVERIFY(QDir(home_.path()).mkpath("Music"));
    QVERIFY(QDir(home_.path()).mkpath("stored"));
    qputenv("HOME", home_.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME"); // no user-dirs.dirs: the folders take their usual names
}

void TestStartFolder::storedFolderElseTheUsersOwn_data() {
    QTest::addColumn<QString>("stored"); // relative to home
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected"); // relative to home, "" for home itself
    QTest::newRow("stored folder") << "stored" << int(QStandardPaths::MusicLocation) << "stored";
    QTest::newRow("stored folder gone") << "gone" << int(QStandardPaths::MusicLocation) << "Music";
    QTest::newRow("none stored") << "" << int(QStandardPaths::MusicLocation) << "Music";
    QTest::newRow("no Pictures folder") << "" << int(QStandardPaths::PicturesLocation) << "";
}

void TestStartFolder::storedFolderElseTheUsersOwn() {
    QFETCH(QString, stored);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const QDir home(home_.path());
    const QString folder = StartFolder(stored.isEmpty() ? QString() : home.filePath(stored),
                                       QStandardPaths::StandardLocation(kind));
    QCOMPARE(QDir::cleanPath(folder),
             QDir::cleanPath(expected.isEmpty() ? home.path() : home.filePath(expected)));
    QVERIFY(folder != QDir::currentPath());
}

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_startfolder.moc"
