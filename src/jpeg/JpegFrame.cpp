#include "jpeg/JpegFrame.h"

#include "jpeg/JpegMarkers.h"

#include <QByteArray>
#include <algorithm>

namespace {

int Big16(const uchar* p) {
    return p[0] << 8 | p[1];
}

bool ReadQuantTables(const uchar* p, qsizetype n, JpegFrame& frame) {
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

bool ReadHuffmanTables(const uchar* p, qsizetype n, JpegFrame& frame) {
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
        if (!table.build(p + 1, p + 17, total, kind == 1))
            return false;
        (kind ? frame.acDefined : frame.dcDefined)[id] = true;
        p += 17 + total;
        n -= 17 + total;
    }
    return true;
}

// Baseline or extended sequential, Huffman-coded, 8-bit samples, greyscale or three components.
bool ReadFrameHeader(const uchar* p, qsizetype n, JpegFrame& frame) {
    if (n < 6 || p[0] != 8)
        return false;
    frame.size = QSize(Big16(p + 3), Big16(p + 1));
    const int count = p[5];
    if ((count != 1 && count != 3) || n < 6 + 3 * count || frame.size.isEmpty())
        return false;
    for (int i = 0; i < count; ++i) {
        const uchar* c = p + 6 + 3 * i;
        JpegComponent component;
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
    for (JpegComponent& component : frame.components) {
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
bool ReadScanHeader(const uchar* p, qsizetype n, JpegFrame& frame) {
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
                                     [&](const JpegComponent& c) { return c.id == s[0]; });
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

} // namespace

qsizetype ReadJpegFrame(const uchar* data, qsizetype length, JpegFrame& frame) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), length);
    QList<JpegMarkers::Segment> segments;
    qsizetype scan = 0;
    if (!JpegMarkers::ReadHeaderSegments(bytes, &segments, &scan))
        return -1;
    bool frameSeen = false;
    for (const JpegMarkers::Segment& segment : std::as_const(segments)) {
        const qsizetype size = segment.bodySize;
        const uchar* p = data + segment.body;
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
            ok = !JpegMarkers::IsFrame(segment.marker);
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
