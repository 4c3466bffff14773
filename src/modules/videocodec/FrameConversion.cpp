/*
 * Converts an RGB frame to planar I420 by walking it in 2 x 2 blocks: each pixel gets its own
 * luma, and the block shares one U and one V computed from the sum of its four colours. The BT.709
 * studio-range coefficients are precomputed as 16.16 fixed-point integers, so the loop uses only
 * integer multiplies, adds and shifts.
 */
#include "FrameConversion.h"

namespace {

// BT.709 studio-range coefficients in 16.16 fixed point.
constexpr int Fixed(double value) {
    // Rounds half away from zero, so negative coefficients round the same way as positive ones:
    // Fixed(0.5) is 32768 and Fixed(-0.5) is -32768.
    return int(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
}
constexpr double YScale = 219.0 / 255.0;
constexpr double CbScale = 224.0 / 255.0 / 1.8556;
constexpr double CrScale = 224.0 / 255.0 / 1.5748;
constexpr int YR = Fixed(0.2126 * YScale), YG = Fixed(0.7152 * YScale), YB = Fixed(0.0722 * YScale);
constexpr int UR = Fixed(-0.2126 * CbScale), UG = Fixed(-0.7152 * CbScale),
              UB = Fixed(0.9278 * CbScale);
constexpr int VR = Fixed(0.7874 * CrScale), VG = Fixed(-0.7152 * CrScale),
              VB = Fixed(-0.0722 * CrScale);

uchar Clamp(int value) {
    return uchar(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

void RgbToI420(const QImage& frame, uchar* y, int yStride, uchar* u, int uStride, uchar* v,
               int vStride) {
    const int width = frame.width();
    const int height = frame.height();
    // Rows go in pairs and stop while a full pair remains, as do columns below; an odd last row or
    // column is not written.
    for (int row = 0; row + 1 < height; row += 2) {
        const auto* top = reinterpret_cast<const QRgb*>(frame.constScanLine(row));
        const auto* bottom = reinterpret_cast<const QRgb*>(frame.constScanLine(row + 1));
        uchar* yTop = y + row * yStride;
        uchar* yBottom = yTop + yStride;
        uchar* uRow = u + (row / 2) * uStride;
        uchar* vRow = v + (row / 2) * vStride;
        for (int x = 0; x + 1 < width; x += 2) {
            int r = 0, g = 0, b = 0;
            const QRgb quad[4] = {top[x], top[x + 1], bottom[x], bottom[x + 1]};
            uchar* luma[4] = {yTop + x, yTop + x + 1, yBottom + x, yBottom + x + 1};
            for (int i = 0; i < 4; ++i) {
                const int pr = qRed(quad[i]), pg = qGreen(quad[i]), pb = qBlue(quad[i]);
                *luma[i] = uchar((YR * pr + YG * pg + YB * pb + (16 << 16) + 32768) >> 16);
                r += pr;
                g += pg;
                b += pb;
            }
            // The chroma of the 2 x 2 block's average colour (the sums carry a factor 4).
            uRow[x / 2] = Clamp((UR * r + UG * g + UB * b + (128 << 18) + (1 << 17)) >> 18);
            vRow[x / 2] = Clamp((VR * r + VG * g + VB * b + (128 << 18) + (1 << 17)) >> 18);
        }
    }
}
