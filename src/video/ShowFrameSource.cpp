/*
 * Adapts the player's AutoShowComposer to the exporter's FrameSource. Duration, frames and end
 * reason pass straight through, and the composer's sound cues are copied into TrackCues.
 * ShowFrames returns a factory that builds one such source per export, with the settings' screen
 * set to the requested frame size.
 */
#include "ShowFrameSource.h"

#include "player/AutoShowComposer.h"

namespace {

class ShowFrameSource final : public FrameSource {
public:
    ShowFrameSource(const Slideshow& show, const ShowSettings& settings)
        : composer_(show, settings) {}

    double duration() override { return composer_.duration(); }
    void composeFrame(double t, QImage& frame) override { composer_.composeFrame(t, frame); }
    QVector<TrackCue> soundCues() override {
        QVector<TrackCue> cues;
        for (const SoundCue& cue : composer_.soundCues()) {
            // Any kind other than Seek or Off becomes Default, which SoundTrack takes as letting
            // the sound run on.
            const TrackCue::Kind kind = cue.kind == SoundCue::Seek  ? TrackCue::Seek
                                        : cue.kind == SoundCue::Off ? TrackCue::Off
                                                                    : TrackCue::Default;
            cues.append({cue.time, kind, cue.position});
        }
        return cues;
    }
    QString endReason() const override { return composer_.endReason(); }

private:
    AutoShowComposer composer_;
};

} // namespace

FrameSourceFactory ShowFrames(const Slideshow& show, const ShowSettings& settings) {
    // The factory keeps copies: it runs on the encoding thread while the editor goes on.
    return [show, settings](QSize size) {
        ShowSettings sized = settings;
        sized.screen = size;
        return std::unique_ptr<FrameSource>(std::make_unique<ShowFrameSource>(show, sized));
    };
}
