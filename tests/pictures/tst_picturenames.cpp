/*
 * Checks the file-name rules that sort paths: when a name counts as a panorama, and which
 * extensions make a picture, a JPEG, a clip or a slide. Each test pairs a _data table of rows with
 * a body that fetches one row and compares each call's result with the expected columns.
 */
#include "pictures/PictureNames.h"

#include <QtTest>

class TestPictureNames : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the panorama rule: the name after the last slash or backslash must start with
    // "panorama" in any case and be at least 13 characters long, extension included.
    // "panorama1.jpg" has 13 characters and passes, while "Panorama.jpg" has 12 and fails. A
    // matching folder name does not count, and a clip extension rules the name out.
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
        // The trailing separator leaves an empty name, so nothing can match.
        QTest::newRow("folder only") << "/pics/panorama_long_name/" << false;
        QTest::newRow("a clip is never one") << "/p/panorama_walk.mp4" << false;
    }
    void isPanorama() {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        QCOMPARE(IsPanorama(path), expected);
    }

    // Each extension row is added twice, once as written and once upper-cased with its folder, so
    // every listed type is checked without regard to case.
    void pictureFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<bool>("clip");
        for (const char* jpeg : {"jpg", "jpeg", "jpe", "jfif"}) {
            QTest::addRow("%s", jpeg)
                << QStringLiteral("/p/a.%1").arg(jpeg) << true << true << false;
            QTest::addRow("%s upper case", jpeg)
                << QStringLiteral("/p/a.%1").arg(jpeg).toUpper() << true << true << false;
        }
        for (const char* other :
             {"heic", "heif", "hif", "avif", "png", "gif", "bmp", "webp", "tif", "tiff"}) {
            QTest::addRow("%s", other)
                << QStringLiteral("/p/a.%1").arg(other) << true << false << false;
            QTest::addRow("%s upper case", other)
                << QStringLiteral("/p/A.%1").arg(other).toUpper() << true << false << false;
        }
        for (const char* clip : {"mp4", "m4v", "mov", "webm", "mkv", "3gp"}) {
            QTest::addRow("clip %s", clip)
                << QStringLiteral("/p/v.%1").arg(clip) << false << false << true;
            QTest::addRow("clip %s upper case", clip)
                << QStringLiteral("/p/V.%1").arg(clip).toUpper() << false << false << true;
        }
        // Only the text after the last dot of the name is the extension. A dot in a folder, a
        // later suffix such as ".part" or ".txt", or a trailing dot leaves no known extension.
        QTest::newRow("clip, mixed case") << "VID_0001.Mp4" << false << false << true;
        QTest::newRow("clip ending inside a name") << "/p/a.mp4.part" << false << false << false;
        QTest::newRow("other video type") << "/p/old.avi" << false << false << false;
        QTest::newRow("mixed case") << "IMG_0001.HeIc" << true << false << false;
        QTest::newRow("backslash folder") << "C:\\pics\\x.Jpeg" << true << true << false;
        QTest::newRow("only the last dot counts") << "/p/a.jpg.txt" << false << false << false;
        QTest::newRow("ending without a dot") << "/p/xjpg" << false << false << false;
        QTest::newRow("dot in the folder only") << "/p.jpg/readme" << false << false << false;
        // A name made only of a dot and an extension still counts as that type.
        QTest::newRow("name is the extension") << "/p/.png" << true << false << false;
        QTest::newRow("text") << "/p/notes.txt" << false << false << false;
        QTest::newRow("other image type") << "/p/icon.svg" << false << false << false;
        QTest::newRow("trailing dot") << "/p/a.jpg." << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
    }
    void pictureFiles() {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        QFETCH(bool, jpeg);
        QFETCH(bool, clip);
        QCOMPARE(IsPictureFile(path), picture);
        QCOMPARE(IsJpegFile(path), jpeg);
        QCOMPARE(IsClipFile(path), clip);
        // A slide is any picture or clip, so it is checked against the two other results rather
        // than against a column of its own.
        QCOMPARE(IsSlideFile(path), picture || clip);
    }
};

QTEST_MAIN(TestPictureNames)
#include "tst_picturenames.moc"
