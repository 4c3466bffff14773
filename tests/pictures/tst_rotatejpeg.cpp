#include "jpeg/JpegThumbnailer.h"
#include "pictures/RotateJpeg.h"
#include "pictures/RotatedFile.h"
#include "support/Fakes.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

const QString Maker = QStringLiteral("Quillcam");

// Red grows to the right, green downwards, a dark block near the top left: every turn
// and mirror of it looks different.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool block = x > width / 8 && x < width / 3 && y > height / 8 && y < height / 4;
            line[x] =
                block ? qRgb(20, 20, 20)
                      : qRgb(255 * x / (width - 1), 255 * y / (height - 1), 100 + 80 * x / width);
        }
    }
    return image;
}

void SetMake(const QString& path, const QString& make) {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    image->exifData()["Exif.Image.Make"] = make.toStdString();
    image->writeMetadata();
}

QString MakeOf(const QString& path) {
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        const auto found = image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Make"));
        return found == image->exifData().end() ? QString()
                                                : QString::fromStdString(found->toString());
    } catch (const std::exception&) {
        return QStringLiteral("unreadable");
    }
}

// A JPEG of the pattern with the camera maker in its EXIF.
QString WritePicture(const QString& path, QSize size) {
    if (!Pattern(size.width(), size.height()).save(path, "JPEG", 90))
        return QString();
    SetMake(path, Maker);
    return path;
}

// Records size in the picture's Exif IFD (PixelXDimension, PixelYDimension) as SHORT or
// LONG values, in a block of the given byte order.
bool RecordPixelSize(const QString& path, QSize size, bool bigEndian, bool shortValues) {
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        exif["Exif.Image.Make"] = Maker.toStdString();
        if (shortValues) {
            exif["Exif.Photo.PixelXDimension"] = uint16_t(size.width());
            exif["Exif.Photo.PixelYDimension"] = uint16_t(size.height());
        } else {
            exif["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
            exif["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
        }
        image->setByteOrder(bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian);
        image->writeMetadata();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The size recorded in the picture's Exif IFD, read by exiv2; invalid when absent.
QSize RecordedPixelSize(const QString& path) {
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        const auto width = exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"));
        const auto height = exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension"));
        if (width == exif.end() || height == exif.end())
            return {};
        return QSize(int(width->toLong()), int(height->toLong()));
    } catch (const std::exception&) {
        return {};
    }
}

// A JPEG of the pattern at the given chroma subsampling (TJSAMP_*), without metadata.
QString WriteTurboPicture(const QString& path, QSize size, int subsampling) {
    const QImage image = Pattern(size.width(), size.height());
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long length = 0;
    const int status =
        tjCompress2(handle, image.constBits(), image.width(), int(image.bytesPerLine()),
                    image.height(), TJPF_BGRX, &jpeg, &length, subsampling, 90, 0);
    QFile file(path);
    const bool written =
        status == 0 && file.open(QIODevice::WriteOnly) &&
        file.write(reinterpret_cast<const char*>(jpeg), qint64(length)) == qint64(length);
    tjFree(jpeg);
    tjDestroy(handle);
    return written ? path : QString();
}

// Red on the left half, blue on the right.
QImage Halves(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + size.width() / 2, line + size.width(), qRgb(0, 0, 255));
    }
    return image;
}

// Stores thumbnail in the file's EXIF block, as a camera does.
bool StoreExifThumbnail(const QString& path, const QImage& thumbnail) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "JPG", 85))
        return false;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.data()),
                                                long(jpeg.size()));
        image->setExifData(exif);
        image->writeMetadata();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The thumbnail stored in the file's EXIF block, decoded; null when there is none.
QImage StoredThumbnail(const QString& path) {
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        const Exiv2::DataBuf data = Exiv2::ExifThumbC(image->exifData()).copy();
        return QImage::fromData(data.pData_, int(data.size_), "JPEG");
    } catch (const std::exception&) {
        return QImage();
    }
}

bool IsRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool IsBlue(QRgb pixel) {
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

QSize SizeOf(const QString& path) {
    return QImageReader(path).size();
}

double MeanDifference(const QImage& a, const QImage& b, const QRect& rect) {
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * rect.width() * rect.height());
}

QString ErrorText(const QString& description) {
    return QStringLiteral("ERROR in subroutine:- RotateJPEG\r\n (") + description +
           QLatin1Char(')');
}

const QString QualityQuestion =
    QStringLiteral("Picture width or height is not an exact multiple of 16\r\n"
                   "Rotating the picture may cause a small loss of quality\r\n"
                   "If this important, then you should save a copy of your original file"
                   "\r\n\r\nRotate?");

} // namespace

class TestRotateJpeg : public QObject {
    Q_OBJECT

private slots:
    void alignedPictureTurnsWithoutQuestion();
    void fourTurnsGiveBackEveryPixel();
    void storedThumbnailTurnsWithThePicture_data();
    void storedThumbnailTurnsWithThePicture();
    void recordedPixelSizeTurnsWithThePicture_data();
    void recordedPixelSizeTurnsWithThePicture();
    void questionGuardsLossyTurns_data();
    void questionGuardsLossyTurns();
    void partialRightEdgeTurnsLosslessly_data();
    void partialRightEdgeTurnsLosslessly();
    void acceptedLossyTurnKeepsPixelsAndExif();
    void readOnlyPictureIsKept();
    void unwritableTemporaryFile_data();
    void unwritableTemporaryFile();
    void unusablePictureIsReported_data();
    void unusablePictureIsReported();
    void linkedPictureIsTurnedThroughTheLink();
    void refusedReplacementSaysWhy();

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void TestRotateJpeg::alignedPictureTurnsWithoutQuestion() {
    QTemporaryDir dir;
    const QString picture = WritePicture(dir.filePath("holiday.jpg"), QSize(1600, 1200));
    QVERIFY(!picture.isEmpty());
    QFile::setPermissions(picture, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const auto permissions = QFile::permissions(picture);
    const QString temporary = dir.filePath("rotated.tmp");
    {
        QFile old(temporary); // left by an earlier rotation
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }

    FakeDialogs dialogs;
    RotateJPEG(picture, dialogs);

    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(SizeOf(picture), QSize(1200, 1600));
    QCOMPARE(MakeOf(picture), Maker);
    QCOMPARE(QFile::permissions(picture), permissions);
    QCOMPARE(ReadAll(temporary), ReadAll(picture));
    // Nothing else is left behind in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"holiday.jpg", "rotated.tmp"}));
}

// Whole-block turns move the DCT coefficients unchanged, so after four of them the
// decoded pixels are exactly those of the original.
void TestRotateJpeg::fourTurnsGiveBackEveryPixel() {
    const QString picture = WritePicture(path("four.jpg"), QSize(1600, 1200));
    const QImage before(picture);
    FakeDialogs dialogs;
    for (int turn = 1; turn <= 4; ++turn) {
        RotateJPEG(picture, dialogs);
        QCOMPARE(SizeOf(picture), turn % 2 ? QSize(1200, 1600) : QSize(1600, 1200));
    }
    QCOMPARE(dialogs.messages(), QStringList());
    const QImage after(picture);
    QVERIFY(after == before);
}

void TestRotateJpeg::storedThumbnailTurnsWithThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("thumbnailSize");
    QTest::addColumn<bool>("lossless"); // the thumbnail's blocks allow a lossless turn
    QTest::newRow("square") << QSize(1024, 1024) << QSize(160, 160) << true;
    QTest::newRow("landscape, thumbnail encoded again")
        << QSize(1024, 768) << QSize(160, 120) << false;
}

// The strips and file managers draw from the stored thumbnail: it must show the picture
// the way it now stands.
void TestRotateJpeg::storedThumbnailTurnsWithThePicture() {
    QFETCH(QSize, size);
    QFETCH(QSize, thumbnailSize);
    QFETCH(bool, lossless);
    QTemporaryDir dir;
    const QString picture = dir.filePath("halves.jpg");
    QVERIFY(Halves(size).save(picture, "JPG", 90));
    QVERIFY(StoreExifThumbnail(picture, Halves(thumbnailSize)));
    const QImage before = StoredThumbnail(picture);
    QCOMPARE(before.size(), thumbnailSize);

    FakeDialogs dialogs;
    RotateJPEG(picture, dialogs);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(SizeOf(picture), size.transposed());
    const QImage turned = StoredThumbnail(picture);
    QCOMPARE(turned.size(), thumbnailSize.transposed());
    const int middle = turned.width() / 2;
    QVERIFY(IsRed(turned.pixel(middle, 5)));
    QVERIFY(IsBlue(turned.pixel(middle, turned.height() - 5)));

    JpegThumbnailer strip;
    QVERIFY(strip.open(picture));
    const QImage drawn =
        strip.thumbnail(QSize(thumbnailSize.height() / 2, thumbnailSize.width() / 2));
    QVERIFY(strip.usedEmbedded());
    QVERIFY(IsRed(drawn.pixel(drawn.width() / 2, 3)));
    QVERIFY(IsBlue(drawn.pixel(drawn.width() / 2, drawn.height() - 3)));

    for (int turn = 2; turn <= 4; ++turn)
        RotateJPEG(picture, dialogs);
    QCOMPARE(dialogs.messages(), QStringList());
    const QImage after = StoredThumbnail(picture);
    QCOMPARE(after.size(), thumbnailSize);
    if (lossless)
        QVERIFY(after == before);
    else
        QVERIFY(IsRed(after.pixel(5, after.height() / 2)) &&
                IsBlue(after.pixel(after.width() - 5, after.height() / 2)));
}

void TestRotateJpeg::recordedPixelSizeTurnsWithThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<bool>("shortValues");
    QTest::addColumn<bool>("encodedAgain"); // a partial block: turned after the question
    QTest::newRow("lossless, LONG values") << QSize(1008, 752) << false << false << false;
    QTest::newRow("lossless, SHORT values, big-endian block")
        << QSize(1008, 752) << true << true << false;
    QTest::newRow("encoded again") << QSize(1000, 750) << false << false << true;
}

// Viewers and file managers that show the size from the EXIF block must see the new one.
void TestRotateJpeg::recordedPixelSizeTurnsWithThePicture() {
    QFETCH(QSize, size);
    QFETCH(bool, bigEndian);
    QFETCH(bool, shortValues);
    QFETCH(bool, encodedAgain);
    const QString picture = path(QStringLiteral("recorded.jpg"));
    QVERIFY(Pattern(size.width(), size.height()).save(picture, "JPEG", 90));
    QVERIFY(RecordPixelSize(picture, size, bigEndian, shortValues));
    QVERIFY(ReadBytes(picture).contains(bigEndian ? QByteArray("Exif\0\0MM", 8)
                                                  : QByteArray("Exif\0\0II", 8)));
    QCOMPARE(RecordedPixelSize(picture), size);

    FakeDialogs dialogs;
    dialogs.answers = QList<Dialogs::Answer>(4, Dialogs::Answer::Yes);
    RotateJPEG(picture, dialogs);
    QCOMPARE(SizeOf(picture), size.transposed());
    QCOMPARE(RecordedPixelSize(picture), size.transposed());
    QCOMPARE(MakeOf(picture), Maker);

    for (int turn = 2; turn <= 4; ++turn)
        RotateJPEG(picture, dialogs);
    QCOMPARE(RecordedPixelSize(picture), size);
    QCOMPARE(dialogs.messages().size(), encodedAgain ? 4 : 0);
}

void TestRotateJpeg::questionGuardsLossyTurns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("subsampling"); // -1: written by Qt (4:2:0, with EXIF)

    QTest::newRow("1000 x 750") << "a.jpg" << QSize(1000, 750) << true << -1;
    QTest::newRow("height only") << "b.jpg" << QSize(1600, 760) << true << -1;
    QTest::newRow("name in capitals") << "C.JPG" << QSize(1000, 750) << true << -1;
    QTest::newRow("multiples of 16") << "d.jpg" << QSize(1008, 752) << false << -1;
    QTest::newRow("width only") << "w.jpg" << QSize(1000, 752) << false << -1;
    QTest::newRow("name ending in jpeg") << "e.jpeg" << QSize(1000, 750) << true << -1;
    // The bottom edge decides: 4:4:0 blocks are 16 rows high, 4:1:1 blocks 8.
    QTest::newRow("4:4:0 off its blocks") << "f.jpg" << QSize(1024, 744) << true << int(TJSAMP_440);
    QTest::newRow("4:1:1 width off its blocks")
        << "g.jpg" << QSize(1000, 752) << false << int(TJSAMP_411);
}

// Answered No: a question leaves the file as it was, with no temporary file written.
void TestRotateJpeg::questionGuardsLossyTurns() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, asks);
    QFETCH(int, subsampling);
    QTemporaryDir dir;
    const QString picture = subsampling >= 0
                                ? WriteTurboPicture(dir.filePath(name), size, subsampling)
                                : WritePicture(dir.filePath(name), size);
    QVERIFY(!picture.isEmpty());
    const QByteArray before = ReadAll(picture);

    FakeDialogs dialogs;
    dialogs.answers = {Dialogs::Answer::No};
    RotateJPEG(picture, dialogs);

    if (asks) {
        QCOMPARE(dialogs.shown.size(), 1);
        const FakeDialogs::Shown& question = dialogs.shown.first();
        QCOMPARE(question.text, QualityQuestion);
        QCOMPARE(question.title, QStringLiteral("File quality"));
        QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(question.icon, Dialogs::Icon::Warning);
        QCOMPARE(ReadAll(picture), before);
        QVERIFY(!QFile::exists(dir.filePath("rotated.tmp")));
    } else {
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(SizeOf(picture), size.transposed());
    }
}

void TestRotateJpeg::partialRightEdgeTurnsLosslessly_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("subsampling");
    QTest::newRow("450 x 600 4:4:4") << QSize(450, 600) << int(TJSAMP_444);
    QTest::newRow("1000 x 752 4:2:0") << QSize(1000, 752) << int(TJSAMP_420);
}

// No question, and the very pixels of TurboJPEG's own perfect quarter turn: nothing was
// decoded and encoded again.
void TestRotateJpeg::partialRightEdgeTurnsLosslessly() {
    QFETCH(QSize, size);
    QFETCH(int, subsampling);
    QTemporaryDir dir;
    const QString picture = WriteTurboPicture(dir.filePath("portrait.jpg"), size, subsampling);
    QVERIFY(!picture.isEmpty());
    const QByteArray original = ReadAll(picture);

    tjhandle transformer = tjInitTransform();
    tjtransform turn{};
    turn.op = TJXOP_ROT90;
    turn.options = TJXOPT_PERFECT;
    unsigned char* out = nullptr;
    unsigned long length = 0;
    const int status =
        tjTransform(transformer, reinterpret_cast<const unsigned char*>(original.constData()),
                    static_cast<unsigned long>(original.size()), 1, &out, &length, &turn, 0);
    const QByteArray reference(reinterpret_cast<const char*>(out), qsizetype(length));
    tjFree(out);
    tjDestroy(transformer);
    QCOMPARE(status, 0);

    FakeDialogs dialogs;
    RotateJPEG(picture, dialogs);
    QCOMPARE(dialogs.messages(), QStringList());
    const QImage turned(picture);
    QCOMPARE(turned.size(), size.transposed());
    QCOMPARE(turned, QImage::fromData(reference, "JPEG"));
}

void TestRotateJpeg::acceptedLossyTurnKeepsPixelsAndExif() {
    const QString picture = WritePicture(path("lossy.jpg"), QSize(1000, 750));
    const QImage expected = QImage(picture).transformed(QTransform().rotate(90));

    FakeDialogs dialogs;
    dialogs.answers = {Dialogs::Answer::Yes};
    RotateJPEG(picture, dialogs);

    QCOMPARE(dialogs.messages(), QStringList({QualityQuestion}));
    const QImage turned(picture);
    QCOMPARE(turned.size(), QSize(750, 1000));
    QCOMPARE(MakeOf(picture), Maker);
    QVERIFY(MeanDifference(turned, expected, turned.rect()) < 2.0);
    // The strips that do not fill a whole 16 x 16 block are turned too.
    QVERIFY(MeanDifference(turned, expected, QRect(0, 0, 16, 1000)) < 3.0);
    QVERIFY(MeanDifference(turned, expected, QRect(0, 984, 750, 16)) < 3.0);
}

// The file's missing write permission is the owner's protection: it holds even for a
// user (such as root) who could replace the file anyway.
void TestRotateJpeg::readOnlyPictureIsKept() {
    const QString picture = WritePicture(path("locked.jpg"), QSize(1600, 1200));
    QVERIFY(QFile::setPermissions(picture, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = ReadAll(picture);

    FakeDialogs dialogs;
    RotateJPEG(picture, dialogs);

    QCOMPARE(dialogs.messages(), QStringList({ErrorText(QStringLiteral("Permission denied"))}));
    QCOMPARE(ReadAll(picture), before);
    QCOMPARE(QFile::permissions(picture) & QFileDevice::Permissions(0x7077),
             QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestRotateJpeg::unwritableTemporaryFile_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("rotated.tmp is a folder") << false;
}

void TestRotateJpeg::unwritableTemporaryFile() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    const QString picture = WritePicture(dir.filePath("p.jpg"), QSize(1600, 1200));
    const QByteArray before = ReadAll(picture);
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    else
        QVERIFY(QDir(dir.path()).mkdir("rotated.tmp"));

    FakeDialogs dialogs;
    RotateJPEG(picture, dialogs);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The message names the picture and gives the system's reason.
    QCOMPARE(dialogs.messages().size(), 1);
    const QString expected = "Failed to write file\r\n" + picture + "\r\n";
    QVERIFY2(dialogs.messages().first().startsWith(expected),
             qPrintable(dialogs.messages().first()));
    QVERIFY(dialogs.messages().first().size() > expected.size());
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("File error"));
    QCOMPARE(ReadAll(picture), before);
}

void TestRotateJpeg::unusablePictureIsReported_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("description"); // empty: any description

    const QString sample = WritePicture(path("sample.jpg"), QSize(1600, 1200));
    const QByteArray jpeg = ReadAll(sample);
    QVERIFY(jpeg.size() > 1000);

    QByteArray corrupt = jpeg;
    corrupt[corrupt.size() / 2] = char(0xFF); // a restart marker in the middle of the data
    corrupt[corrupt.size() / 2 + 1] = char(0xD3);

    QByteArray bomb = jpeg;
    const qsizetype frame = bomb.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    for (int i : {5, 7}) {
        bomb[frame + i] = char(30000 >> 8);
        bomb[frame + i + 1] = char(30000 & 0xFF);
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Pattern(160, 120).save(&buffer, "PNG");

    // An EXIF block cut short, or one whose length runs past the end of the file: the
    // picture behind it cannot be found.
    const QByteArray small = ReadAll(WritePicture(path("small.jpg"), QSize(160, 120)));
    const qsizetype exif = small.indexOf("\xFF\xE1");
    QVERIFY(exif > 0);
    QByteArray overrun = small;
    overrun[exif + 2] = char(0xFF);
    overrun[exif + 3] = char(0xFF);
    QVERIFY(small.size() < exif + 0xFFFF);

    QTest::newRow("EXIF block truncated")
        << small.left(exif + 40) << "The picture cannot be read (no picture data)";
    QTest::newRow("EXIF block overruns its segment")
        << overrun << "The picture cannot be read (no picture data)";
    QTest::newRow("empty") << QByteArray() << "Not a JPEG file";
    QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2) << QString();
    QTest::newRow("corrupt") << corrupt << QString();
    QTest::newRow("png content") << png << "Not a JPEG file";
    QTest::newRow("30000 x 30000") << bomb << "Picture too large (30000 x 30000 pixels)";
}

// Damaged and foreign files are never rewritten, and say why.
void TestRotateJpeg::unusablePictureIsReported() {
    QFETCH(QByteArray, content);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString picture = dir.filePath("bad.jpg");
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    FakeDialogs dialogs;
    RotateJPEG(picture, dialogs);

    QCOMPARE(dialogs.messages().size(), 1);
    const QString text = dialogs.messages().first();
    if (description.isEmpty()) {
        const QString prefix = ErrorText(QString()).chopped(1);
        QVERIFY2(text.startsWith(prefix) && text.endsWith(')') && text.size() > prefix.size() + 1,
                 qPrintable(text));
    } else {
        QCOMPARE(text, ErrorText(description));
    }
    QCOMPARE(ReadAll(picture), content);
    QVERIFY(!QFile::exists(dir.filePath("rotated.tmp")));
}

// Replacing the picture must not turn a link into a plain file.
void TestRotateJpeg::linkedPictureIsTurnedThroughTheLink() {
    QTemporaryDir dir;
    const QString picture = WritePicture(dir.filePath("real.jpg"), QSize(1600, 1200));
    const QString link = dir.filePath("link.jpg");
    QVERIFY(QFile::link(picture, link));

    FakeDialogs dialogs;
    RotateJPEG(link, dialogs);

    QCOMPARE(dialogs.messages(), QStringList());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(SizeOf(picture), QSize(1200, 1600));
}

// The turned picture cannot be written in full (a file-size limit, a full disk alike):
// the system's reason is given and the picture stays as it was.
void TestRotateJpeg::refusedReplacementSaysWhy() {
    QTemporaryDir dir;
    const QString picture = dir.filePath("p.jpg");
    QVERIFY(WriteBytes(picture, "the picture"));
    QString error;
    {
        const FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active());
        QVERIFY(!RotatedFile::ReplacePicture(picture, QByteArray(128 * 1024, 'x'), &error));
    }
    QVERIFY2(error.contains("File too large"), qPrintable(error));
    QCOMPARE(ReadAll(picture), QByteArray("the picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.jpg"});
}

QTEST_MAIN(TestRotateJpeg)
#include "tst_rotatejpeg.moc"
