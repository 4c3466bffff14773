/*
 * Checks that ProgramStyle, wrapped around a Fusion style, draws a group box within a few pixels
 * of stock Fusion, both titled and untitled. It also checks that drawing the titled box loads no
 * image-format plugin, which it finds by scanning the process's memory map.
 */
#include "app/ProgramStyle.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// A group box as drawn in style, on the window colour.
QImage DrawGroupBox(QStyle* style, const QString& title) {
    QGroupBox box(title);
    box.setStyle(style);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QStringLiteral("inside")));
    box.resize(200, 90);
    QImage image(box.size(), QImage::Format_ARGB32);
    // Filled with the window colour first, because render paints only what the box draws and would
    // leave the rest undefined.
    image.fill(QColor(239, 239, 239));
    box.render(&image);
    return image;
}

bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Looks at the files mapped into this process; false when the map cannot be read.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("plugins/imageformats");
}

// Pixels whose colours differ by more than a shade of antialiasing.
int DifferentPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                          qAbs(qBlue(p) - qBlue(q))}) > 6)
                ++count;
        }
    return count;
}

} // namespace

class TestProgramStyle : public QObject {
    Q_OBJECT
private slots:
    void groupBoxLooksLikeFusionWithoutReadingImages_data();
    void groupBoxLooksLikeFusionWithoutReadingImages();
};

void TestProgramStyle::groupBoxLooksLikeFusionWithoutReadingImages_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("titled") << "Picture defaults";
    QTest::newRow("untitled") << "";
}

void TestProgramStyle::groupBoxLooksLikeFusionWithoutReadingImages() {
    QFETCH(QString, title);
    auto ours = std::make_unique<ProgramStyle>(QStyleFactory::create(QStringLiteral("fusion")));
    const QImage drawn = DrawGroupBox(ours.get(), title);
    // Runs only in the titled row, which comes first, right after ProgramStyle has drawn and
    // before the stock style draws anything.
    if (QTest::currentDataTag() == QLatin1String("titled"))
        QVERIFY(!ImagePluginLoaded());
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    const QImage stock = DrawGroupBox(fusion.get(), title);
    // The frame lies where Fusion puts it, in nearly its colours: at most its corners differ.
    const int different = DifferentPixels(drawn, stock);
    // At most 16 pixels may differ, which is room for the frame's corners.
    QVERIFY2(different <= 16, qPrintable(QString::number(different)));
}

QTEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
