#pragma once

#include <QImage>

// Turns an RGB32 frame into planar 4:2:0 YUV (BT.709, studio range), each value rounded
// to the nearest step; GStreamer's own converter truncates and darkens every frame by
// a few steps. Width and height must be even. The planes are written at the given
// strides: Y at y, U at u and V at v.
void RgbToI420(const QImage& frame, uchar* y, int yStride, uchar* u, int uStride, uchar* v,
               int vStride);
