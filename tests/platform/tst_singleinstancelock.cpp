/*
 * Tests a lock named by a string that admits one holder at a time. A second lock of the same name
 * is refused while the first lives, and destroying the holder removes its lock file so that a new
 * lock succeeds. A lock file left naming a process that has ended is taken over.
 */
#include "platform/SingleInstanceLock.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QUuid>
#include <QtTest>

class TestSingleInstanceLock : public QObject {
    Q_OBJECT

private slots:
    void secondCopyRefusedWhileFirstLives();
    void lockOfDeadProcessIsTakenOver();

private:
    static QString uniqueName() {
        // A new UUID in each name keeps each test's lock apart from every other lock.
        return QStringLiteral("orrisdeck-test-") + QUuid::createUuid().toString(QUuid::Id128);
    }
};

void TestSingleInstanceLock::secondCopyRefusedWhileFirstLives() {
    const QString name = uniqueName();
    auto first = std::make_unique<SingleInstanceLock>(name);
    QVERIFY(first->tryAcquire());
    QVERIFY(first->tryAcquire()); // asking again keeps the lock
    {
        SingleInstanceLock second(name);
        QVERIFY(!second.tryAcquire());
    }
    QVERIFY(QFile::exists(first->path())); // the refused copy left the lock alone
    first.reset();
    QVERIFY(!QFile::exists(SingleInstanceLock(name).path()));
    SingleInstanceLock third(name);
    QVERIFY(third.tryAcquire());
}

void TestSingleInstanceLock::lockOfDeadProcessIsTakenOver() {
    // A process that has ended leaves its number behind for the lock file.
    QProcess finished;
    // The shell prints its own process number and exits, so that number names a process already
    // gone.
    finished.start("sh", {"-c", "echo $$"});
    QVERIFY(finished.waitForFinished(10000));
    const qint64 pid = finished.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(pid > 0);

    const QString name = uniqueName();
    SingleInstanceLock lock(name);
    {
        QFile file(lock.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The planted file gives the ended process's number, a name and this host's name, one per
        // line.
        file.write(QByteArray::number(pid) + "\norrisdeck\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QVERIFY(lock.tryAcquire());
    SingleInstanceLock second(name);
    QVERIFY(!second.tryAcquire());
}

QTEST_APPLESS_MAIN(TestSingleInstanceLock)
#include "tst_singleinstancelock.moc"
