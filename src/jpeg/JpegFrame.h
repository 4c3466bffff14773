#pragma once

#include "jpeg/JpegHuffman.h"

#include <QSize>
#include <vector>

// The headers in front of a baseline JPEG's scan, as a decoder of the DC coefficients needs
// them: one sequential, Huffman-coded scan of 8-bit samples holding every component of a
// greyscale or YCbCr picture.

struct JpegComponent {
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

struct JpegFrame {
    QSize size;
    std::vector<JpegComponent> components;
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

// Reads the tables and headers of data (a whole JPEG file) into frame. The offset of the
// coded data, or -1 when the file is not of that kind or its headers are damaged.
qsizetype ReadJpegFrame(const uchar* data, qsizetype length, JpegFrame& frame);
