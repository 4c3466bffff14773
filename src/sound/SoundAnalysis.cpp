#include "SoundAnalysis.h"

#include "BeatGrid.h"
#include "HeardBeats.h"
#include "platform/ProgramModules.h"
#include "video/DecodedSound.h"
#include "video/VideoCodecs.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

static_assert(DecodedSound::Rate % HeardBeats::Rate == 0, "the sound is reduced by a whole factor");

// Silence: the sound stays below -60 dBFS (a 16-bit sample of 33 or less) for a second or
// more. The tracker goes on beating through it at the tempo it has, but nothing is heard
// there, so the beats that fall in it are dropped; a rest of a beat or two is no silence.
constexpr float SilenceLevel = 0.001f;
constexpr qint64 ShortestSilence = HeardBeats::Rate;
// A beat on the attack that ends a silence may be placed a few milliseconds early.
constexpr double SilenceEndReach = 0.05;

struct Silence {
    double start;
    double end;
};

// The loudest sample of each of SoundAnalysis::PeakCount equal stretches of a sound whose
// length is known only at its end. The samples go into buckets of one sample at first;
// whenever Fine buckets are full, each two are merged and the buckets hold twice as many
// samples from then on. So the buckets never number more than Fine and each, at the end,
// is at most half a stretch long: each stretch takes the buckets that begin in it.
class PeakBuckets {
public:
    static constexpr int Fine = 4 * SoundAnalysis::PeakCount;

    void add(float level) {
        current_ = std::max(current_, level);
        if (++inBucket_ < bucketSize_)
            return;
        buckets_.append(current_);
        current_ = 0;
        inBucket_ = 0;
        if (buckets_.size() == Fine) {
            for (int i = 0; i < Fine / 2; ++i)
                buckets_[i] = std::max(buckets_.at(2 * i), buckets_.at(2 * i + 1));
            buckets_.resize(Fine / 2);
            bucketSize_ *= 2;
        }
    }

    // The peaks of the count samples added.
    QVector<float> peaks(qint64 count) const {
        QVector<float> peaks(SoundAnalysis::PeakCount, 0.0f);
        if (count <= 0)
            return peaks;
        QVector<float> buckets = buckets_;
        if (inBucket_ > 0)
            buckets.append(current_);
        for (qsizetype i = 0; i < buckets.size(); ++i) {
            const qint64 stretch = i * bucketSize_ * SoundAnalysis::PeakCount / count;
            float& peak = peaks[std::min<qint64>(stretch, SoundAnalysis::PeakCount - 1)];
            peak = std::max(peak, buckets.at(i));
        }
        return peaks;
    }

private:
    QVector<float> buckets_;
    float current_ = 0;
    qint64 inBucket_ = 0;
    qint64 bucketSize_ = 1;
};

// The analysis of a sound as it is decoded: each piece is reduced to mono at
// HeardBeats::Rate (each sample the mean of the frames it stands for, both channels) and
// handed to the peaks, the search for silence and the beat finder, then dropped.
class StreamingAnalysis final : public SoundReceiver {
public:
    explicit StreamingAnalysis(BeatListener* listener) : listener_(listener) {}

    void receive(const qint16* samples, qint64 frames) override {
        constexpr int factor = DecodedSound::Rate / HeardBeats::Rate;
        constexpr int group = factor * DecodedSound::Channels;
        constexpr int Piece = 1024;
        float mono[Piece];
        int made = 0;
        frames_ += frames;
        for (qint64 frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < DecodedSound::Channels; ++channel)
                groupSum_ += samples[frame * DecodedSound::Channels + channel];
            if (++groupFrames_ < factor)
                continue;
            mono[made++] = float(groupSum_) / (32768.0f * group);
            groupSum_ = 0;
            groupFrames_ = 0;
            if (made == Piece) {
                take(mono, made);
                made = 0;
            }
        }
        take(mono, made);
    }

    // What was found; the beat finder's error, when there is one, is for the caller.
    SoundAnalysis finish() {
        SoundAnalysis analysis;
        analysis.seconds = double(frames_) / DecodedSound::Rate;
        analysis.peaks = peaks_.peaks(monoCount_);
        if (quietSince_ >= 0)
            endQuiet(monoCount_);
        if (listener_) {
            const HeardBeats& heard = listener_->heard();
            analysis.beats = DropBeatsInSilence(
                PlaceBeats(heard.beats, heard.onsets, analysis.seconds), silences_);
        }
        return analysis;
    }

private:
    void take(const float* mono, int count) {
        for (int i = 0; i < count; ++i) {
            const float level = std::abs(mono[i]);
            peaks_.add(level);
            if (level < SilenceLevel) {
                if (quietSince_ < 0)
                    quietSince_ = monoCount_ + i;
            } else if (quietSince_ >= 0) {
                endQuiet(monoCount_ + i);
            }
        }
        monoCount_ += count;
        if (listener_ && count > 0)
            listener_->hear(mono, count);
    }

    void endQuiet(qint64 end) {
        if (end - quietSince_ >= ShortestSilence)
            silences_.append(
                {double(quietSince_) / HeardBeats::Rate, double(end) / HeardBeats::Rate});
        quietSince_ = -1;
    }

    static QVector<double> DropBeatsInSilence(const QVector<double>& beats,
                                              const QVector<Silence>& silences) {
        QVector<double> kept;
        for (double beat : beats) {
            // The first silence that does not end before the beat.
            const auto silence = std::lower_bound(
                silences.begin(), silences.end(), beat,
                [](const Silence& s, double t) { return s.end - SilenceEndReach <= t; });
            if (silence == silences.end() || beat < silence->start)
                kept.append(beat);
        }
        return kept;
    }

    std::unique_ptr<BeatListener> listener_;
    qint64 frames_ = 0;
    int groupSum_ = 0;
    int groupFrames_ = 0;
    qint64 monoCount_ = 0;
    PeakBuckets peaks_;
    qint64 quietSince_ = -1; // the first sample of the quiet run going on, -1 when none
    QVector<Silence> silences_;
};

// A new beat listener from the module; nullptr with the error set when there is none.
BeatListener* MakeListener(QString* error) {
    QString reason;
    const auto make = ProgramModules::Load<MakeBeatListenerEntry>(ProgramModules::Beats, &reason);
    BeatListener* listener = make ? make() : nullptr;
    if (make && !listener)
        reason = QStringLiteral("aubio cannot make its beat tracker");
    if (!listener)
        *error = QStringLiteral("The beats cannot be found: %1").arg(reason);
    return listener;
}

} // namespace

SoundAnalysis AnalyseSound(const DecodedSound& sound) {
    QString error;
    StreamingAnalysis streaming(MakeListener(&error));
    streaming.receive(sound.samples.constData(), sound.frameCount());
    SoundAnalysis analysis = streaming.finish();
    analysis.error = error;
    return analysis;
}

SoundAnalysis AnalyseSoundFile(const QString& path) {
    QString reason;
    SoundAnalysis failed;
    const VideoCodecs* codecs = VideoCodecsModule::Load(&reason);
    if (!codecs) {
        failed.error = reason;
        return failed;
    }
    QString error;
    StreamingAnalysis streaming(MakeListener(&error));
    if (!codecs->streamSoundFile(path, streaming, &reason)) {
        failed.error = reason;
        return failed;
    }
    SoundAnalysis analysis = streaming.finish();
    analysis.error = error;
    return analysis;
}
