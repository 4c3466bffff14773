/*
 * Reads a JPEG's entropy-coded data as a bit stream and decodes Huffman codes from it.
 * JpegBitReader copies the source into a fixed buffer, collapses stuffed 0xFF 0x00 pairs, stops at
 * the first marker and zero-fills past the end, so short data reads as zero bits; restart() moves
 * it past an RSTn marker. JpegHuffmanTable::build turns a table's counts and values into a fast
 * table for short codes and per-length limits for long ones. For AC tables it also precomputes,
 * for every PairBits-bit window, the first code with its coefficient value and the code that may
 * follow it. acCoefficients uses these to read one block's AC coefficients.
 */
#include "jpeg/JpegHuffman.h"

#include <algorithm>

JpegBitReader::JpegBitReader(const uchar* data, const uchar* end) : source_(data), sourceEnd_(end) {
    more();
}

void JpegBitReader::more() {
    // Once exhausted there is nothing left to copy: reading that ran past the filled bytes into
    // the zero slack is counted in beyond_, and at_ is pulled back so that later reads keep seeing
    // zeros.
    if (exhausted_) {
        if (at_ > filled_) {
            beyond_ += at_ - filled_;
            at_ = filled_;
        }
        return;
    }
    // Unread bytes move to the front, so the buffer can again take up to Size bytes.
    const qsizetype kept = filled_ - at_;
    std::memmove(buffer_, at_, size_t(kept));
    at_ = buffer_;
    uchar* out = buffer_ + kept;
    uchar* const outEnd = buffer_ + Size;
    while (out < outEnd) {
        const qsizetype room = std::min(qsizetype(outEnd - out), qsizetype(sourceEnd_ - source_));
        if (room <= 0) {
            exhausted_ = true;
            break;
        }
        const auto* mark = static_cast<const uchar*>(std::memchr(source_, 0xFF, size_t(room)));
        const qsizetype plain = mark ? mark - source_ : room;
        std::memcpy(out, source_, size_t(plain));
        out += plain;
        source_ += plain;
        if (!mark)
            continue;
        // 0xFF 0x00 is a stuffed data byte. Any other second byte, or an 0xFF that is the last
        // source byte, is taken as a marker and ends the data.
        if (source_ + 1 < sourceEnd_ && source_[1] == 0x00) {
            *out++ = 0xFF; // a stuffed byte
            source_ += 2;
        } else {
            exhausted_ = true; // a marker: source_ stays on it
            break;
        }
    }
    filled_ = out;
    // Slack zero bytes follow the data, so a read past its end gives zero bits rather than old
    // buffer contents.
    std::memset(out, 0, Slack);
    // fill() reads eight bytes: until the data has ended, they must all be data.
    refillAt_ = exhausted_ ? filled_ : std::max<const uchar*>(filled_ - 8, buffer_);
}

// Gives false unless an RST0 to RST7 marker follows the rest of the interval and any fill bytes.
// On success every buffered and counted bit is dropped and the buffer refills from just after the
// marker.
bool JpegBitReader::restart() {
    // The interval's last bits are padding: what the buffer holds goes, and any data left
    // before the marker is stepped over.
    while (source_ < sourceEnd_) {
        if (source_[0] != 0xFF)
            ++source_;
        else if (source_ + 1 < sourceEnd_ && source_[1] == 0x00)
            source_ += 2;
        else
            break;
    }
    while (source_ + 1 < sourceEnd_ && source_[0] == 0xFF && source_[1] == 0xFF) // fill bytes
        ++source_;
    if (source_ + 1 >= sourceEnd_ || source_[0] != 0xFF || source_[1] < 0xD0 || source_[1] > 0xD7)
        return false;
    source_ += 2;
    at_ = filled_ = refillAt_ = buffer_;
    exhausted_ = false;
    beyond_ = 0;
    bits_ = 0;
    count_ = 0;
    more();
    return true;
}

// False for an empty table, for more than 256 values, for more values than the segment holds, or
// for counts that need an all-ones code.
bool JpegHuffmanTable::build(const uchar counts[16], const uchar* values, int valueCount, bool ac) {
    int total = 0;
    for (int i = 0; i < 16; ++i)
        total += counts[i];
    if (total == 0 || total > 256 || total > valueCount)
        return false;
    std::copy(values, values + total, values_.begin());
    fast_.fill(0);
    maxCode_.fill(-1);
    offset_.fill(0);

    // Canonical codes: each length's codes follow the last of the shorter ones, shifted.
    int code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        // values_[offset_[length] + code] is the symbol of a code of this length; for example,
        // code 2 of length 2 at index 1 gives offset -1.
        offset_[length] = index - code;
        for (int i = 0; i < count; ++i, ++index, ++code) {
            // No code may be all ones, so every code of a length stays below 2^length - 1.
            if (code + 1 >= (1 << length))
                return false;
            if (length > FastBits)
                continue;
            // A code of length l fills the 2^(FastBits - l) fast entries whose top l bits equal
            // it. Each entry holds the length in its low bits and the symbol from bit 8; as every
            // length is at least 1, a zero entry means no short code.
            const int first = code << (FastBits - length);
            const int span = 1 << (FastBits - length);
            std::fill(fast_.begin() + first, fast_.begin() + first + span,
                      uint16_t(length | values_[index] << 8));
        }
        // maxCode_ stays -1 for lengths without codes, so no code ever compares at or below it.
        if (count > 0)
            maxCode_[length] = code - 1;
        code <<= 1;
    }
    if (ac)
        buildPairs();
    return true;
}

// window holds PairBits bits with the next bit on top, of which only the first length are real. A
// code longer than that, or no matching code, gives false.
bool JpegHuffmanTable::symbolAt(uint32_t window, int length, int* symbol, int* codeLength) const {
    // Codes up to FastBits long are in the fast table already.
    const uint16_t entry = fast_[window >> (PairBits - FastBits)];
    if (entry != 0) {
        if ((entry & 31) > length)
            return false;
        *symbol = entry >> 8;
        *codeLength = entry & 31;
        return true;
    }
    for (int l = FastBits + 1; l <= length; ++l) {
        const int32_t code = int32_t(window >> (PairBits - l));
        if (code <= maxCode_[l]) {
            const int at = offset_[l] + code;
            if (at < 0 || at >= 256)
                return false;
            *symbol = values_[at];
            *codeLength = l;
            return true;
        }
    }
    return false;
}

void JpegHuffmanTable::buildPairs() {
    // pairs_ packs the first code's bits (code plus extra bits) from bit 0, its Advance from bit
    // 5, and the totals for it and a following code from bits 11 and 16. coded_ packs the code's
    // length, its symbol from bit 5 and its value from bit 16. A window whose first code does not
    // fit gets zero in both.
    for (uint32_t window = 0; window < pairs_.size(); ++window) {
        int first = 0;
        int length = 0;
        if (!symbolAt(window, PairBits, &first, &length)) {
            pairs_[window] = 0;
            coded_[window] = 0;
            continue;
        }
        const int bits = length + (first & 15);
        const int advance = Advance(first);
        int bothBits = bits;
        int bothAdvance = advance;
        int second = 0;
        int secondLength = 0;
        // A second code is read only when the first's Advance is not 63 and bits are left. The
        // shift puts the leftover bits on top, PairBits - bits of them usable.
        if (advance != 63 && bits < PairBits &&
            symbolAt((window << bits) & ((1u << PairBits) - 1), PairBits - bits, &second,
                     &secondLength)) {
            bothBits = bits + secondLength + (second & 15);
            bothAdvance = advance + Advance(second);
        }
        pairs_[window] = uint32_t(bits) | uint32_t(advance) << 5 | uint32_t(bothBits) << 11 |
                         uint32_t(bothAdvance) << 16;
        // The coefficient's value too, where its extra bits lie in the window.
        const int size = first & 15;
        int value = 0;
        // The value is worked out only when the code and its extra bits both lie in the window;
        // otherwise it stays zero and acCoefficients reads the extra bits itself.
        if (size != 0 && length + size <= PairBits)
            value = Extend(int(window >> (PairBits - length - size)) & ((1 << size) - 1), size);
        coded_[window] = uint32_t(length) | uint32_t(first) << 5 | uint32_t(uint16_t(value)) << 16;
    }
}

// Used when the window held no whole code: looks for a code longer than FastBits in the next 16
// bits and drops it, or returns -1 with nothing dropped.
int JpegHuffmanTable::slowDecode(JpegBitReader& bits) const {
    const uint32_t next = bits.peek(16);
    for (int length = FastBits + 1; length <= 16; ++length) {
        const int32_t code = int32_t(next >> (16 - length));
        if (code <= maxCode_[length]) {
            const int at = offset_[length] + code;
            if (at < 0 || at >= 256)
                return -1;
            bits.drop(length);
            return values_[at];
        }
    }
    return -1;
}

namespace {

// Where the n-th coefficient in coding order stands in the block, row by row; the last
// entries catch runs that overshoot the block in damaged data, as libjpeg's do.
constexpr int NaturalOrder[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

} // namespace

// index must be below 80, the table's length; any index past 63 gives 63.
int JpegZigzagToNatural(int index) {
    return NaturalOrder[index];
}

// Reads one block's AC codes, from coefficient 1 up to an end of block or coefficient 63. A value
// is stored, in natural order, only where needed is set, and its column (0 to 7) becomes a bit in
// columns. False when no code matches.
bool JpegHuffmanTable::acCoefficients(JpegBitReader& bits, const bool needed[64],
                                      int coefficients[64], unsigned* columns) const {
    for (int k = 1; k < 64; ++k) {
        if (bits.held() < 32)
            bits.fill();
        const uint32_t entry = coded_[bits.peek(PairBits)];
        int length = int(entry & 31); // 0: the code is longer and gets dropped by slowDecode
        const int symbol = length != 0 ? int(entry >> 5) & 255 : slowDecode(bits);
        if (symbol < 0)
            return false;
        const int run = symbol >> 4;
        const int size = symbol & 15;
        // With size 0, run 15 means sixteen zeros (k += 15 plus the loop's step), and any other
        // run ends the block. After slowDecode, length is 0 because that code is already dropped.
        if (size == 0) {
            bits.drop(length);
            if (run != 15)
                return true; // end of block
            k += 15;
            continue;
        }
        // Example: symbol 0x32 at k = 1 skips three zeros to k = 4. NaturalOrder puts that at 9,
        // row 1 column 1, so bit 1 of columns is set.
        k += run;
        int value = 0;
        if (length != 0 && length + size <= PairBits) {
            value = int16_t(entry >> 16);
            bits.drop(length + size);
        } else {
            bits.drop(length);
            value = Extend(int(bits.peek(size)), size);
            bits.drop(size);
        }
        // A run that overshoots 63 in damaged data is clamped to 79, and those entries all land on
        // 63 inside the block.
        const int at = NaturalOrder[std::min(k, 64 + 15)];
        if (needed[at]) {
            coefficients[at] = value;
            *columns |= 1u << (at & 7);
        }
    }
    return true;
}
