// Pictures shown in the strips that change on disk while the program runs.
#include "editor/PictureFileWatch.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

class TestPictureFileWatch : public QObject {
    Q_OBJECT
private slots:
    void deletedOrChangedPicturesAreReported_data();
    void deletedOrChangedPicturesAreReported();
};

void TestPictureFileWatch::deletedOrChangedPicturesAreReported_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << "delete";
    QTest::newRow("replaced by another picture") << "replace";
    QTest::newRow("moved away") << "rename";
}

// Only the picture that changed is reported, once; its neighbour in the folder is not.
void TestPictureFileWatch::deletedOrChangedPicturesAreReported() {
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString changed = dir.filePath("a.jpg");
    const QString kept = dir.filePath("b.jpg");
    QVERIFY(WriteBytes(changed, "picture a"));
    QVERIFY(WriteBytes(kept, "picture b"));
    PictureFileWatch watch;
    watch.add(changed);
    watch.add(kept);
    QSignalSpy reported(&watch, &PictureFileWatch::pictureChanged);

    if (change == "delete")
        QVERIFY(QFile::remove(changed));
    else if (change == "replace")
        QVERIFY(WriteBytes(dir.filePath(".a.jpg.new"), "another, longer picture") &&
                std::rename(qPrintable(dir.filePath(".a.jpg.new")), qPrintable(changed)) == 0);
    else
        QVERIFY(QFile::rename(changed, dir.filePath("elsewhere.jpg")));

    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 5000);
    QCOMPARE(reported.at(0).at(0).toString(), changed);
    // Nothing more comes for the same change, nor for the picture left alone.
    QTest::qWait(500);
    watch.checkNow();
    QCOMPARE(reported.size(), 1);
}

QTEST_GUILESS_MAIN(TestPictureFileWatch)
#include "tst_picturefilewatch.moc"
