#include "platform/JpegDcImage.h"

#include "platform/JpegHuffman.h"
#include "platform/JpegMarkers.h"

#include <QByteArray>
#include <QSize>
#include <algorithm>
#include <vector>

namespace {

struct Component {
    int id = 0;
    int h = 1; // sampling factors
    int v = 1;
    int quant = 0;
    int dcTable = 0;
    int acTable = 0;
    int scale = 1; // samples per block across and down: 1, or 2 for chroma at half resolution
    int stepX = 1; // how many output pixels share one of its samples, across and down
    int stepY = 1;
    int width = 0; // its samples across, padded to whole MCUs
    std::vector<uchar> samples;
};

struct Frame {
    QSize size;
    std::vector<Component> components;
    int hMax = 1;
    int vMax = 1;
    int quant[4][64] = {}; // in natural order
    bool quantDefined[4] = {false, false, false, false};
    JpegHuffmanTable dc[4];
    JpegHuffmanTable ac[4];
    bool dcDefined[4] = {false, false, false, false};
    bool acDefined[4] = {false, false, false, false};
    int restartInterval = 0;
    bool jfif = false;
    int adobeTransform = -1;
    std::vector<int> scanOrder; // component indices in the order the scan codes them
};

int Big16(const uchar* p) {
    return p[0] << 8 | p[1];
}

bool ReadQuantTables(const uchar* p, qsizetype n, Frame& frame) {
    while (n > 0) {
        const int precision = p[0] >> 4;
        const int id = p[0] & 15;
        const qsizetype size = 1 + 64 * (precision + 1);
        if (precision > 1 || id > 3 || n < size)
            return false;
        for (int i = 0; i < 64; ++i) {
            const int value = precision ? Big16(p + 1 + 2 * i) : p[1 + i];
            frame.quant[id][JpegZigzagToNatural(i)] = value;
        }
        frame.quantDefined[id] = true;
        p += size;
        n -= size;
    }
    return true;
}

bool ReadHuffmanTables(const uchar* p, qsizetype n, Frame& frame) {
    while (n > 0) {
        if (n < 17)
            return false;
        const int kind = p[0] >> 4;
        const int id = p[0] & 15;
        int total = 0;
        for (int i = 1; i <= 16; ++i)
            total += p[i];
        if (kind > 1 || id > 3 || n < 17 + total)
            return false;
        JpegHuffmanTable& table = kind ? frame.ac[id] : frame.dc[id];
        if (!table.build(p + 1, p + 17, total))
            return false;
        (kind ? frame.acDefined : frame.dcDefined)[id] = true;
        p += 17 + total;
        n -= 17 + total;
    }
    return true;
}

// Baseline or extended sequential, Huffman-coded, 8-bit samples, greyscale or three components.
bool ReadFrameHeader(const uchar* p, qsizetype n, Frame& frame) {
    if (n < 6 || p[0] != 8)
        return false;
    frame.size = QSize(Big16(p + 3), Big16(p + 1));
    const int count = p[5];
    if ((count != 1 && count != 3) || n < 6 + 3 * count || frame.size.isEmpty())
        return false;
    for (int i = 0; i < count; ++i) {
        const uchar* c = p + 6 + 3 * i;
        Component component;
        component.id = c[0];
        component.h = c[1] >> 4;
        component.v = c[1] & 15;
        component.quant = c[2];
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 ||
            component.quant > 3)
            return false;
        frame.hMax = std::max(frame.hMax, component.h);
        frame.vMax = std::max(frame.vMax, component.v);
        frame.components.push_back(component);
    }
    if (count == 1) { // a single component is coded block by block, whatever its factors
        frame.components[0].h = frame.components[0].v = 1;
        frame.hMax = frame.vMax = 1;
    }
    for (Component& component : frame.components) {
        if (frame.hMax % component.h != 0 || frame.vMax % component.v != 0)
            return false;
        // As libjpeg at 1/8 with fast upsampling: a component at half the resolution both
        // ways gives two samples a block across and down (a 2 x 2 inverse DCT) rather
        // than being stretched. A quarter both ways would take a 4 x 4 one: left to libjpeg.
        const auto halves = [&](int factor) {
            return frame.hMax % (component.h * factor) == 0 &&
                   frame.vMax % (component.v * factor) == 0;
        };
        if (halves(4))
            return false;
        component.scale = halves(2) ? 2 : 1;
        component.stepX = frame.hMax / (component.h * component.scale);
        component.stepY = frame.vMax / (component.v * component.scale);
    }
    return true;
}

// One scan holding every component, with the DC and AC coefficients of the whole picture.
bool ReadScanHeader(const uchar* p, qsizetype n, Frame& frame) {
    if (n < 1)
        return false;
    const int count = p[0];
    if (count != int(frame.components.size()) || n < 1 + 2 * count + 3)
        return false;
    const uchar* tail = p + 1 + 2 * count;
    if (tail[0] != 0 || tail[1] != 63 || tail[2] != 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const uchar* s = p + 1 + 2 * i;
        const auto it = std::find_if(frame.components.begin(), frame.components.end(),
                                     [&](const Component& c) { return c.id == s[0]; });
        const int index = int(it - frame.components.begin());
        if (it == frame.components.end() ||
            std::count(frame.scanOrder.begin(), frame.scanOrder.end(), index) > 0)
            return false;
        it->dcTable = s[1] >> 4;
        it->acTable = s[1] & 15;
        if (it->dcTable > 3 || it->acTable > 3 || !frame.dcDefined[it->dcTable] ||
            !frame.acDefined[it->acTable] || !frame.quantDefined[it->quant])
            return false;
        frame.scanOrder.push_back(index);
    }
    return true;
}

// Reads the tables and headers in front of the scan; the offset of the coded data, or -1.
qsizetype ReadHeaders(const uchar* data, qsizetype length, Frame& frame) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), length);
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    if (!JpegMarkers::ReadHeaderSegments(bytes, &segments, &scan))
        return -1;
    bool frameSeen = false;
    for (const JpegMarkers::Segment& segment : std::as_const(segments)) {
        qsizetype at = segment.offset;
        while (data[at] == 0xFF) // fill bytes may stand before the marker
            ++at;
        at += 1; // the marker
        if (at + 2 > segment.offset + segment.length)
            continue; // a marker without a length field
        const qsizetype size = Big16(data + at) - 2;
        const uchar* p = data + at + 2;
        bool ok = true;
        switch (segment.marker) {
        case 0xC0: // baseline
        case 0xC1: // extended sequential
            ok = !frameSeen && ReadFrameHeader(p, size, frame);
            frameSeen = true;
            break;
        case 0xC4:
            ok = ReadHuffmanTables(p, size, frame);
            break;
        case 0xDB:
            ok = ReadQuantTables(p, size, frame);
            break;
        case 0xDD:
            ok = size >= 2;
            frame.restartInterval = ok ? Big16(p) : 0;
            break;
        case 0xE0:
            frame.jfif = frame.jfif || (size >= 5 && std::equal(p, p + 5, "JFIF"));
            break;
        case 0xEE:
            if (size >= 12 && std::equal(p, p + 5, "Adobe"))
                frame.adobeTransform = p[11];
            break;
        default:
            // Any other frame type (progressive, lossless, arithmetic coding) is left to libjpeg.
            ok = !(segment.marker >= 0xC2 && segment.marker <= 0xCF && segment.marker != 0xC4 &&
                   segment.marker != 0xC8 && segment.marker != 0xCC);
        }
        if (!ok)
            return -1;
    }
    if (!frameSeen)
        return -1;
    // As libjpeg decides: three components are RGB when an Adobe marker says so, or when
    // neither JFIF nor Adobe marker is there and the components are named R, G and B.
    if (frame.components.size() == 3) {
        const bool rgbNames = frame.components[0].id == 'R' && frame.components[1].id == 'G' &&
                              frame.components[2].id == 'B';
        if (frame.adobeTransform == 0 || (!frame.jfif && frame.adobeTransform < 0 && rgbNames))
            return -1;
    }
    qsizetype at = scan;
    while (at < length && data[at] == 0xFF)
        ++at;
    ++at; // the SOS marker
    if (at + 2 > length)
        return -1;
    const qsizetype size = Big16(data + at);
    if (size < 2 || at + size > length || !ReadScanHeader(data + at + 2, size - 2, frame))
        return -1;
    return at + size;
}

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
void DecodeScan(const uchar* data, const uchar* end, Frame& frame) {
    const int mcusX = (frame.size.width() + 8 * frame.hMax - 1) / (8 * frame.hMax);
    const int mcusY = (frame.size.height() + 8 * frame.vMax - 1) / (8 * frame.vMax);
    for (Component& c : frame.components) {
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
                Component& c = frame.components[size_t(index)];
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
std::vector<int> Columns(const Component& component, int width) {
    std::vector<int> columns(size_t(width), 0);
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = x / component.stepX;
    return columns;
}

QImage Compose(const Frame& frame) {
    const QSize size((frame.size.width() + 7) / 8, (frame.size.height() + 7) / 8);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const Component& y = frame.components[0];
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
    const Component& cb = frame.components[1];
    const Component& cr = frame.components[2];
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
    Frame frame;
    const qsizetype start = ReadHeaders(data, length, frame);
    if (start < 0)
        return QImage();
    DecodeScan(data + start, data + length, frame);
    return Compose(frame);
}
