#pragma once

#include <QtEndian>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <cstring>

// Reading the Huffman-coded data of a baseline JPEG scan, for decoders that need only a few
// of the coefficients: the DC ones, and the lowest ones of chroma at half resolution.

// The entropy-coded bits of a scan. The data is copied in pieces into a buffer of the
// reader with the byte stuffing (0xFF 0x00) removed, so that the bits are taken eight bytes
// at a time without looking at each byte. It stops at the next marker; past it, it gives
// zero bits, and paddingUsed() tells that it did.
class JpegBitReader {
public:
    JpegBitReader(const uchar* data, const uchar* end);
    JpegBitReader(const JpegBitReader&) = delete;
    JpegBitReader& operator=(const JpegBitReader&) = delete;

    // At least 56 bits are held after fill().
    void fill() {
        uint64_t word = 0;
        std::memcpy(&word, at_, 8);
        bits_ |= qFromBigEndian(word) >> count_;
        at_ += (63 - count_) >> 3;
        count_ |= 56;
        if (at_ > refillAt_)
            more();
    }
    // The next n bits (1 to 32) without using them; needs n bits held.
    uint32_t peek(int n) const { return uint32_t(bits_ >> (64 - n)); }
    void drop(int n) {
        bits_ <<= n;
        count_ -= n;
    }
    int held() const { return count_; }
    // Whether bits past the end of the data were used: the data was cut short.
    bool paddingUsed() const { return exhausted_ && (at_ - filled_ + beyond_) * 8 > count_; }

    // At a restart interval's end: drops the bits held and steps over the RSTn marker that
    // should follow; false when there is none.
    bool restart();

private:
    static constexpr int Size = 8192;
    static constexpr int Slack = 16; // zeros after the data, more than a fill reads

    // Moves the bytes not yet read to the front and copies more after them; once the data
    // has ended, keeps the reading point on the zeros after it.
    void more();

    uchar buffer_[Size + Slack];
    const uchar* at_ = buffer_;       // the next byte to take into bits_
    const uchar* filled_ = buffer_;   // the end of the bytes copied
    const uchar* refillAt_ = buffer_; // past this, more() is due
    const uchar* source_;
    const uchar* sourceEnd_;
    bool exhausted_ = false; // a marker or the end of the data was reached
    qsizetype beyond_ = 0;   // zero bytes taken past the data before the reading point
    uint64_t bits_ = 0;      // the bits held at the top; below them, bits already loaded
    int count_ = 0;
};

// Where the coefficient at index (0-63) in the file's zigzag order stands in its block,
// counted row by row.
int JpegZigzagToNatural(int index);

// One Huffman table, read from a DHT segment.
class JpegHuffmanTable {
public:
    // counts: the number of codes of each length 1..16; values: the symbols in code order.
    // ac: a table of AC coefficients, which skipAc() can step over. False when the counts
    // describe no valid code.
    bool build(const uchar counts[16], const uchar* values, int valueCount, bool ac);

    // The next symbol, or -1 for a code the table does not hold. Needs 16 bits held.
    int decode(JpegBitReader& bits) const;

    // skipAc() and acCoefficients() need a table built with ac set.

    // Steps over the AC coefficients of one block (symbols and their extra bits) up to its
    // end of block; false on a code the table does not hold.
    bool skipAc(JpegBitReader& bits) const;

    // Reads the AC coefficients of one block and keeps those that needed marks (by their
    // place in natural, row by row, order) in coefficients, which the caller has cleared.
    // Sets bit c of *columns for each column c where one was kept. False on a code the
    // table does not hold.
    bool acCoefficients(JpegBitReader& bits, const bool needed[64], int coefficients[64],
                        unsigned* columns) const;

    // The DC difference coded next: the size symbol, then that many bits. false on a code
    // the table does not hold.
    bool dcDifference(JpegBitReader& bits, int* difference) const;

    // The value of a coefficient coded as size extra bits: values below half the range
    // are negative.
    static int Extend(int bits, int size) {
        return bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
    }

    // How far an AC symbol moves along the block: a zero size ends the block (63), except
    // for the run of sixteen zeros (0xF0).
    static int Advance(int symbol) {
        const int run = symbol >> 4;
        return (symbol & 15) == 0 && run != 15 ? 63 : run + 1;
    }

private:
    static constexpr int FastBits = 10;
    static constexpr int PairBits = 12;
    int slowDecode(JpegBitReader& bits) const;
    // The symbol whose code starts window (PairBits long) and the code's length; false when
    // no code of at most length bits starts it.
    bool symbolAt(uint32_t window, int length, int* symbol, int* codeLength) const;
    void buildPairs();

    // Indexed by the next FastBits bits: for codes up to FastBits long, the code's length
    // (bits 0-4) and symbol (bits 8-15); 0 for longer codes.
    std::array<uint16_t, 1 << FastBits> fast_{};
    // Indexed by the next PairBits bits: how an AC symbol moves along the block, and the
    // symbol after it where its code also lies in these bits. Bits 0-4: the bits the first
    // symbol takes with its extra bits; 5-10: how far it moves (run + 1, 16 for sixteen
    // zeros, 63 for the end of block); 11-15 and 16-22: the same for both symbols together.
    // 0 when the first code is longer than PairBits.
    std::array<uint32_t, 1 << PairBits> pairs_{};
    // Indexed by the next PairBits bits: the first AC code's length (bits 0-4; 0 when it is
    // longer), its symbol (5-12) and, where its extra bits lie in these bits too, the
    // coefficient's value (16-31, signed).
    std::array<uint32_t, 1 << PairBits> coded_{};
    std::array<int32_t, 18> maxCode_{}; // the last code of each length, -1 for none
    std::array<int32_t, 18> offset_{};  // symbol index minus first code, per length
    std::array<uchar, 256> values_{};
};

// Inline: these run for every block and every coefficient.

inline int JpegHuffmanTable::decode(JpegBitReader& bits) const {
    const uint16_t entry = fast_[bits.peek(FastBits)];
    if (entry != 0) {
        bits.drop(entry & 31);
        return entry >> 8;
    }
    return slowDecode(bits);
}

inline bool JpegHuffmanTable::skipAc(JpegBitReader& bits) const {
    for (int k = 1; k < 64;) {
        // Two symbols with their extra bits take at most 27 bits from the pairs table.
        if (bits.held() < 32)
            bits.fill();
        const uint32_t entry = pairs_[bits.peek(PairBits)];
        if (entry != 0) {
            const int advance = (entry >> 5) & 63;
            if (k + advance < 64) { // the second symbol still belongs to this block
                bits.drop((entry >> 11) & 31);
                k += int(entry >> 16);
            } else {
                bits.drop(entry & 31);
                k += advance;
            }
            continue;
        }
        const int symbol = slowDecode(bits);
        if (symbol < 0)
            return false;
        if (Advance(symbol) == 63)
            return true;
        bits.fill();
        bits.drop(symbol & 15);
        k += Advance(symbol);
    }
    return true;
}

inline bool JpegHuffmanTable::dcDifference(JpegBitReader& bits, int* difference) const {
    bits.fill();
    const int size = decode(bits);
    if (size < 0 || size > 15)
        return false;
    if (size == 0) {
        *difference = 0;
        return true;
    }
    *difference = Extend(int(bits.peek(size)), size);
    bits.drop(size);
    return true;
}
