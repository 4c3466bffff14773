#include "pictures/PictureNames.h"

#include <QtTest>

class TestPictureNames : public QObject {
    Q_OBJECT

private slots:
    void isPanorama_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("13 characters") << "C:\\pics\\panorama1.jpg" << true;
        QTest::newRow("upper case") << "/home/u/PANORAMA_lake.bmp" << true;
        QTest::newRow("mixed case") << "pics/PanOrama-alps.jpg" << true;
        QTest::newRow("exactly 12 characters") << "C:\\pics\\Panorama.jpg" << false;
        QTest::newRow("prefix not at the start") << "/p/my_panorama_x.jpg" << false;
        QTest::newRow("panorama folder, plain name") << "/panorama_trip/img_0001.jpg" << false;
        QTest::newRow("last separator a backslash") << "/x/y\\panorama_two.jpg" << true;
        QTest::newRow("no folder") << "panorama_two.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("folder only") << "/pics/panorama_long_name/" << false;
    }
    void isPanorama() {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        QCOMPARE(IsPanorama(path), expected);
    }

    void isPicture_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("expected");
        QTest::newRow("jpg") << "jpg" << true;
        QTest::newRow("bmp") << "bmp" << true;
        QTest::newRow("upper case") << "JPG" << false;
        QTest::newRow("jpeg ending") << "peg" << false;
        QTest::newRow("gif") << "gif" << false;
        QTest::newRow("with dot") << ".jpg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isPicture() {
        QFETCH(QString, extension);
        QFETCH(bool, expected);
        QCOMPARE(IsPicture(extension), expected);
    }
};

QTEST_MAIN(TestPictureNames)
#include "tst_picturenames.moc"
