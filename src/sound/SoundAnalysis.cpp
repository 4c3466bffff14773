#include "SoundAnalysis.h"

#include "BeatGrid.h"
#include "HeardBeats.h"
#include "platform/ProgramModules.h"
#include "video/DecodedSound.h"
#include "video/VideoCodecs.h"

#include <algorithm>
#include <cmath>

namespace {

static_assert(DecodedSound::Rate % HeardBeats::Rate == 0, "the sound is reduced by a whole factor");

// The decoded sound as mono at HeardBeats::Rate: each sample the mean of the frames it
// stands for, both channels.
QVector<float> MonoForAnalysis(const DecodedSound& sound) {
    constexpr int factor = DecodedSound::Rate / HeardBeats::Rate;
    constexpr int group = factor * DecodedSound::Channels;
    const qsizetype count = sound.samples.size() / group;
    QVector<float> mono(count);
    const qint16* in = sound.samples.constData();
    for (qsizetype i = 0; i < count; ++i, in += group) {
        int sum = 0;
        for (int k = 0; k < group; ++k)
            sum += in[k];
        mono[i] = float(sum) / (32768.0f * group);
    }
    return mono;
}

QVector<float> Peaks(const QVector<float>& mono) {
    QVector<float> peaks(SoundAnalysis::PeakCount, 0.0f);
    if (mono.isEmpty())
        return peaks;
    for (qsizetype i = 0; i < mono.size(); ++i) {
        const qsizetype stretch = i * SoundAnalysis::PeakCount / mono.size();
        peaks[stretch] = std::max(peaks[stretch], std::abs(mono[i]));
    }
    return peaks;
}

} // namespace

SoundAnalysis AnalyseSound(const DecodedSound& sound) {
    SoundAnalysis analysis;
    analysis.seconds = double(sound.frameCount()) / DecodedSound::Rate;
    const QVector<float> mono = MonoForAnalysis(sound);
    analysis.peaks = Peaks(mono);
    QString reason;
    const auto track = ProgramModules::Load<TrackBeatsEntry>(ProgramModules::Beats, &reason);
    if (!track) {
        analysis.error = QStringLiteral("The beats cannot be found: %1").arg(reason);
        return analysis;
    }
    HeardBeats heard;
    track(mono.constData(), mono.size(), &heard);
    analysis.beats = PlaceBeats(heard.beats, heard.onsets, analysis.seconds);
    return analysis;
}

SoundAnalysis AnalyseSoundFile(const QString& path) {
    QString reason;
    const VideoCodecs* codecs = VideoCodecsModule::Load(&reason);
    DecodedSound sound;
    if (codecs && codecs->decodeSoundFile(path, sound, &reason))
        return AnalyseSound(sound);
    SoundAnalysis failed;
    failed.error = reason;
    return failed;
}
