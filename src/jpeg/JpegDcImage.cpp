#include "jpeg/JpegDcImage.h"

#include "jpeg/JpegFrame.h"
#include "jpeg/JpegHuffman.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The coefficients the 2 x 2 inverse DCT reads: rows and columns 0, 1, 3, 5 and 7.
constexpr int Used[5] = {0, 1, 3, 5, 7};

struct UsedPlaces {
    bool at[64] = {};
    constexpr UsedPlaces() {
        for (const int row : Used)
            for (const int column : Used)
                at[8 * row + column] = true;
    }
};
constexpr UsedPlaces Needed2x2;

uchar Sample(qint64 value) {
    return uchar(std::clamp<qint64>(value + 128, 0, 255));
}

// libjpeg's inverse DCT to 2 x 2 samples, in its 13-bit fixed point, so that the colours
// come out as its own. columns marks those holding coefficients besides the DC. Clears the
// coefficients it read.
void InverseDct2x2(int coefficients[64], unsigned columns, const int quant[64], uchar* out,
                   int stride) {
    constexpr qint64 C1 = 29692; // sqrt(2) * (c1 + c3 + c5 + c7) times 2^13, and so on
    constexpr qint64 C3 = -10426;
    constexpr qint64 C5 = 6967;
    constexpr qint64 C7 = -5906;
    qint64 top[8] = {};
    qint64 bottom[8] = {};
    columns |= 1; // the DC
    for (const int column : Used) {
        if ((columns & (1u << column)) == 0)
            continue; // all zero
        qint64 a[8] = {};
        for (const int row : Used) {
            const int at = 8 * row + column;
            a[row] = qint64(coefficients[at]) * quant[at];
            coefficients[at] = 0;
        }
        const qint64 even = a[0] * (1 << 15);
        const qint64 odd = a[1] * C1 + a[3] * C3 + a[5] * C5 + a[7] * C7;
        top[column] = (even + odd + (1 << 12)) >> 13;
        bottom[column] = (even - odd + (1 << 12)) >> 13;
    }
    for (int row = 0; row < 2; ++row) {
        const qint64* w = row == 0 ? top : bottom;
        const qint64 even = w[0] * (1 << 15);
        const qint64 odd = w[1] * C1 + w[3] * C3 + w[5] * C5 + w[7] * C7;
        out[row * stride] = Sample((even + odd + (1 << 19)) >> 20);
        out[row * stride + 1] = Sample((even - odd + (1 << 19)) >> 20);
    }
}

// Decodes the blocks of the scan into the components' samples: from the DC coefficient
// alone, or for components with two samples a block through the 2 x 2 inverse DCT. Damaged
// or missing data leaves the blocks from there on grey.
void DecodeScan(const uchar* data, const uchar* end, JpegFrame& frame) {
    const int mcusX = (frame.size.width() + 8 * frame.hMax - 1) / (8 * frame.hMax);
    const int mcusY = (frame.size.height() + 8 * frame.vMax - 1) / (8 * frame.vMax);
    for (JpegComponent& c : frame.components) {
        c.width = mcusX * c.h * c.scale;
        c.samples.assign(size_t(c.width) * size_t(mcusY * c.v * c.scale), 128);
    }
    int predictor[3] = {0, 0, 0};
    int coefficients[64] = {}; // kept cleared between blocks
    JpegBitReader bits(data, end);
    int untilRestart = frame.restartInterval;
    for (int my = 0; my < mcusY; ++my) {
        for (int mx = 0; mx < mcusX; ++mx) {
            if (frame.restartInterval > 0) {
                if (untilRestart == 0) {
                    if (!bits.restart())
                        return;
                    std::fill(predictor, predictor + 3, 0);
                    untilRestart = frame.restartInterval;
                }
                --untilRestart;
            }
            for (const int index : frame.scanOrder) {
                JpegComponent& c = frame.components[size_t(index)];
                const int* quant = frame.quant[c.quant];
                const JpegHuffmanTable& dc = frame.dc[c.dcTable];
                const JpegHuffmanTable& ac = frame.ac[c.acTable];
                for (int by = 0; by < c.v; ++by) {
                    const size_t row = size_t(my * c.v + by) * size_t(c.scale);
                    uchar* out = &c.samples[row * size_t(c.width)];
                    for (int bx = 0; bx < c.h; ++bx) {
                        int difference = 0;
                        if (!dc.dcDifference(bits, &difference))
                            return;
                        predictor[index] += difference;
                        if (predictor[index] < -32768 || predictor[index] > 32767)
                            return; // no picture has such coefficients
                        const int column = (mx * c.h + bx) * c.scale;
                        // The block's average: the DC coefficient over 8, around mid-grey.
                        const uchar average = Sample((predictor[index] * quant[0] + 4) >> 3);
                        if (c.scale == 1) {
                            if (!ac.skipAc(bits))
                                return;
                            out[column] = average;
                            continue;
                        }
                        unsigned columns = 0;
                        if (!ac.acCoefficients(bits, Needed2x2.at, coefficients, &columns))
                            return;
                        if (columns != 0) {
                            coefficients[0] = predictor[index];
                            InverseDct2x2(coefficients, columns, quant, out + column, c.width);
                        } else { // what the inverse DCT gives for a flat block
                            out[column] = out[column + 1] = average;
                            out[column + c.width] = out[column + c.width + 1] = average;
                        }
                    }
                }
            }
            if (bits.paddingUsed())
                return; // the data ended early
        }
    }
}

// YCbCr to RGB as libjpeg converts it (16-bit fixed point, rounded).
struct ColourTables {
    int crR[256];
    int cbB[256];
    int crG[256];
    int cbG[256];
    ColourTables() {
        auto fix = [](double x) { return int(x * 65536 + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const int x = i - 128;
            crR[i] = (fix(1.40200) * x + 32768) >> 16;
            cbB[i] = (fix(1.77200) * x + 32768) >> 16;
            crG[i] = -fix(0.71414) * x;
            cbG[i] = -fix(0.34414) * x + 32768;
        }
    }
};

// For each column of the image, the sample of a component that covers it.
std::vector<int> Columns(const JpegComponent& component, int width) {
    std::vector<int> columns(size_t(width), 0);
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = x / component.stepX;
    return columns;
}

QImage Compose(const JpegFrame& frame) {
    const QSize size((frame.size.width() + 7) / 8, (frame.size.height() + 7) / 8);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const JpegComponent& y = frame.components[0];
    const std::vector<int> yColumns = Columns(y, size.width());
    if (frame.components.size() == 1) {
        for (int row = 0; row < size.height(); ++row) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
            const uchar* ys = &y.samples[size_t(row / y.stepY) * size_t(y.width)];
            for (int x = 0; x < size.width(); ++x) {
                const int l = ys[yColumns[size_t(x)]];
                out[x] = qRgb(l, l, l);
            }
        }
        return image;
    }
    static const ColourTables tables;
    const JpegComponent& cb = frame.components[1];
    const JpegComponent& cr = frame.components[2];
    const std::vector<int> cbColumns = Columns(cb, size.width());
    const std::vector<int> crColumns = Columns(cr, size.width());
    for (int row = 0; row < size.height(); ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* ys = &y.samples[size_t(row / y.stepY) * size_t(y.width)];
        const uchar* cbs = &cb.samples[size_t(row / cb.stepY) * size_t(cb.width)];
        const uchar* crs = &cr.samples[size_t(row / cr.stepY) * size_t(cr.width)];
        for (int x = 0; x < size.width(); ++x) {
            const int l = ys[yColumns[size_t(x)]];
            const int b = cbs[cbColumns[size_t(x)]];
            const int r = crs[crColumns[size_t(x)]];
            out[x] = qRgb(std::clamp(l + tables.crR[r], 0, 255),
                          std::clamp(l + ((tables.cbG[b] + tables.crG[r]) >> 16), 0, 255),
                          std::clamp(l + tables.cbB[b], 0, 255));
        }
    }
    return image;
}

} // namespace

QImage DecodeJpegDcImage(const uchar* data, qsizetype length) {
    // The frame's lookup tables take about 280 KB: not on a worker thread's stack.
    const auto frame = std::make_unique<JpegFrame>();
    const qsizetype start = ReadJpegFrame(data, length, *frame);
    if (start < 0)
        return QImage();
    DecodeScan(data + start, data + length, *frame);
    return Compose(*frame);
}
