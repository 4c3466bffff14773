/*
 * Builds 16-bit PCM WAV files in memory: a 44-byte RIFF header from appendHeader, then
 * little-endian samples, either taken as given or made as a sine tone with optional full-scale
 * clicks. WriteWavFile writes what MakeWav returns.
 */
#include "support/WavWriter.h"

#include <QFile>
#include <QtEndian>
#include <cmath>

namespace {

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// The header sizes follow from frames: for 22050 Hz mono and 22050 frames, blockAlign is 2, the
// data chunk 44100 bytes, the RIFF size 44136 (everything after its own 8 bytes) and the byte rate
// 44100.
void appendHeader(QByteArray& out, int sampleRate, int channels, quint32 frames) {
    const quint16 blockAlign = static_cast<quint16>(channels * 2);
    const quint32 dataSize = frames * blockAlign;
    out.reserve(static_cast<int>(44 + dataSize));
    out.append("RIFF", 4);
    appendLe32(out, 36 + dataSize);
    out.append("WAVEfmt ", 8);
    appendLe32(out, 16); // size of the format chunk
    appendLe16(out, 1);  // PCM
    appendLe16(out, static_cast<quint16>(channels));
    appendLe32(out, static_cast<quint32>(sampleRate));
    appendLe32(out, static_cast<quint32>(sampleRate) * blockAlign);
    appendLe16(out, blockAlign);
    appendLe16(out, 16); // bits per sample
    out.append("data", 4);
    appendLe32(out, dataSize);
}

} // namespace

QByteArray MakeWavFromSamples(int sampleRate, int channels, const QVector<qint16>& samples) {
    QByteArray out;
    // The frame count is the number of samples per channel: 8 interleaved stereo samples make 4
    // frames.
    appendHeader(out, sampleRate, channels, quint32(samples.size() / channels));
    for (qint16 sample : samples)
        appendLe16(out, static_cast<quint16>(sample));
    return out;
}

QByteArray MakeWav(double seconds, const WavTone& tone) {
    const quint32 frames = static_cast<quint32>(std::lround(seconds * tone.sampleRate));
    QByteArray out;
    appendHeader(out, tone.sampleRate, tone.channels, frames);

    // Phase step per frame: 440 Hz at 22050 Hz advances about 0.125 radians; amplitude 0.25 gives
    // peaks near 8192.
    const double step = 2.0 * M_PI * tone.frequencyHz / tone.sampleRate;
    const double scale = tone.amplitude * 32767.0;
    // A click lasts a thousandth of the rate, rounded down (22 frames at 22050 Hz), from the frame
    // nearest its time, so a click at 0.5 s covers frames 11025 to 11046.
    const quint32 clickLength = static_cast<quint32>(tone.sampleRate / 1000);
    const auto inClick = [&](quint32 i) {
        for (double at : tone.clickSeconds) {
            const auto start = static_cast<quint32>(std::lround(at * tone.sampleRate));
            if (i >= start && i < start + clickLength)
                return true;
        }
        return false;
    };
    for (quint32 i = 0; i < frames; ++i) {
        const auto sample = inClick(i)
                                ? qint16(32000)
                                : static_cast<qint16>(std::lround(scale * std::sin(step * i)));
        // Each frame repeats the same value on every channel.
        for (int c = 0; c < tone.channels; ++c)
            appendLe16(out, static_cast<quint16>(sample));
    }
    return out;
}

bool WriteWavFile(const QString& path, double seconds, const WavTone& tone) {
    const QByteArray bytes = MakeWav(seconds, tone);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}
