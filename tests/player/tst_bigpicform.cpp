// The preview window: where a picture is placed, closing by a key, opening by a double-click.
#include "player/BigPicForm.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class TestBigPicForm : public QObject {
    Q_OBJECT
private slots:
    void placement_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("fillScreen");
        QTest::addColumn<QRect>("expected");
        // On a 1024 x 768 screen an 800 x 600 picture is centred at (1024 - 800) / 2 = 112 and
        // (768 - 600) / 2 = 84.
        QTest::newRow("own size, centred") << QSize(800, 600) << false << QRect(112, 84, 800, 600);
        // 3000 x 2000 is scaled by 768 / 2000 to 1152 x 768, and centring on the width gives x =
        // (1024 - 1152) / 2 = -64.
        QTest::newRow("taller than the screen, fitted")
            << QSize(3000, 2000) << false << QRect(-64, 0, 1152, 768);
        QTest::newRow("fill screen enlarges") << QSize(400, 300) << true << QRect(0, 0, 1024, 768);
        // A picture no taller than the screen keeps its size even when wider, and is centred off
        // both sides: (1024 - 4000) / 2 = -1488.
        QTest::newRow("wide and low keeps its size")
            << QSize(4000, 600) << false << QRect(-1488, 84, 4000, 600);
        QTest::newRow("nothing to place") << QSize() << true << QRect();
    }
    void placement() {
        QFETCH(QSize, picture);
        QFETCH(bool, fillScreen);
        QFETCH(QRect, expected);
        QCOMPARE(PreviewPlacement(picture, QRect(0, 0, 1024, 768), fillScreen, 768), expected);
    }

    void keyClosesAndDoubleClickOpens() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.jpg");
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "JPG"));

        BigPicForm form;
        QList<QUrl> opened;
        // The opener is replaced so that double-clicks are recorded as URLs instead of opening
        // files; returning true reports success.
        form.setOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        QSignalSpy closed(&form, &BigPicForm::closed);
        // ShowPicture makes the form visible, and a picture smaller than the form is shown at its
        // own size, centred.
        form.ShowPicture(path, false, 768);
        QVERIFY(form.isVisible());
        QCOMPARE(form.path(), path);
        QCOMPARE(form.placement().size(), QSize(400, 300));
        QCOMPARE(form.placement().center(), form.rect().center());

        // A click beside the picture does nothing; one on it opens the file.
        QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(opened.isEmpty());
        QTest::mouseDClick(&form, Qt::LeftButton, {}, form.placement().center());
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(form.isVisible());

        // Releasing a key, here Shift, hides the form and emits closed once.
        QTest::keyRelease(&form, Qt::Key_Shift);
        QVERIFY(!form.isVisible());
        QCOMPARE(closed.size(), 1);

        // A file that cannot be shown leaves the picture shown before.
        const QString broken = dir.filePath("broken.jpg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        form.ShowPicture(broken, false, 768);
        QCOMPARE(form.path(), path);
        QCOMPARE(form.placement().size(), QSize(400, 300));
    }
};

QTEST_MAIN(TestBigPicForm)
#include "tst_bigpicform.moc"
