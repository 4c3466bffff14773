#pragma once

#include <QImage>

// A JPEG picture at one eighth of its width and height, the same pixels as libjpeg's 1/8
// scale gives, made from the DC coefficient of each 8 x 8 block (its average). The other
// coefficients must still be read to find where the next block starts: tables step over
// them two codes at a time, from bits taken eight bytes at a time, where libjpeg reads one
// code at a time and checks every byte. The thumbnail of a large photo costs a third less.
// Chroma stored at half resolution both ways (4:2:0, as most cameras write) is worked out
// to two colours a block across and down from its lowest coefficients, as libjpeg does.
//
// Handles the common case only: one baseline (sequential, Huffman-coded, 8-bit) scan holding
// all of a greyscale or YCbCr picture. Anything else (progressive or arithmetic coding, RGB
// or CMYK data, unusual sampling factors, damaged tables) gives a null image, and the caller
// decodes it with libjpeg instead. Compressed data cut short or damaged gives grey from the
// point where it fails, as libjpeg shows it.
//
// The size is (width + 7) / 8 by (height + 7) / 8, Format_RGB32. The caller checks the
// picture's size against its limits before calling.
QImage DecodeJpegDcImage(const uchar* data, qsizetype length);
