#include "JpegMemory.h"

#include <QFile>
#include <limits>

namespace JpegMemory {

namespace {

// Row buffers, Huffman tables, markers kept for copying and the like.
constexpr qint64 Overhead = 16 * 1024 * 1024;

qint64 Pixels(const QSize& size) {
    return qint64(qMax(size.width(), 0)) * qint64(qMax(size.height(), 0));
}

// Sides rounded up to whole 8 x 8 blocks of the largest sampling, as libjpeg pads them.
qint64 PaddedPixels(const JpegHeaderScan& frame) {
    const qint64 blockWidth = 8 * qMax(frame.maxHorizontalSampling, 1);
    const qint64 blockHeight = 8 * qMax(frame.maxVerticalSampling, 1);
    const qint64 width = (qMax(frame.size.width(), 0) + blockWidth - 1) / blockWidth * blockWidth;
    const qint64 height =
        (qMax(frame.size.height(), 0) + blockHeight - 1) / blockHeight * blockHeight;
    return width * height;
}

} // namespace

qint64 CoefficientBytes(const JpegHeaderScan& frame) {
    return PaddedPixels(frame) * qMax(frame.components, 1) * 2; // 16-bit coefficients
}

qint64 DecodeBytes(const JpegHeaderScan& frame, const QSize& output, int bytesPerPixel) {
    const qint64 coefficients = frame.progressive ? CoefficientBytes(frame) : 0;
    return Pixels(output) * bytesPerPixel + coefficients + Overhead;
}

qint64 LosslessTurnBytes(const JpegHeaderScan& frame) {
    return 2 * CoefficientBytes(frame) + Overhead;
}

qint64 ReencodedTurnBytes(const JpegHeaderScan& frame) {
    const qint64 pixels = Pixels(frame.size) * qMax(frame.components, 1);
    return 2 * pixels + DecodeBytes(frame, QSize(), 0) + pixels;
}

qint64 AvailableBytes() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly)) {
        // Files under /proc report a size of 0: read it whole rather than up to its end.
        const QList<QByteArray> lines = info.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok)
                return kilobytes * 1024;
        }
    }
    return std::numeric_limits<qint64>::max();
}

QString Refusal(qint64 bytes, const QSize& size) {
    if (bytes <= AvailableBytes())
        return QString();
    return QStringLiteral("Not enough memory for the picture (%1 x %2 pixels)")
        .arg(size.width())
        .arg(size.height());
}

} // namespace JpegMemory
