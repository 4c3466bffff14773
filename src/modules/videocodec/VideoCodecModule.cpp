// The entry point of the loadable video codec module.
#include "ClipDecoder.h"
#include "GstSupport.h"
#include "SoundDecoder.h"
#include "VideoEncoder.h"

#include <QtGlobal>

namespace {

// Implements VideoCodecs by forwarding each call to this module's free functions or to
// VideoEncoder; it holds no state, so one const instance serves every caller.
class GstVideoCodecs final : public VideoCodecs {
public:
    QString missingElements(const QStringList& elements) const override {
        return GstSupport::MissingElements(elements);
    }
    bool decodeSoundFile(const QString& path, DecodedSound& sound, QString* error) const override {
        return DecodeSoundFile(path, sound, error);
    }
    bool streamSoundFile(const QString& path, SoundReceiver& receiver,
                         QString* error) const override {
        return StreamSoundFile(path, receiver, error);
    }
    std::unique_ptr<VideoWriter> createWriter(VideoFormat format, QSize size,
                                              int fps) const override {
        // The encoder is returned unopened; its pushes fail until open succeeds.
        return std::make_unique<VideoEncoder>(format, size, fps);
    }
    std::unique_ptr<ClipReader> openClip(const QString& path, QSize bound,
                                         QString* error) const override {
        return OpenClip(path, bound, error);
    }
    QImage clipThumbnail(const QString& path, QSize bound, ClipInfo* info,
                         QString* error) const override {
        return ClipThumbnail(path, bound, info, error);
    }
};

} // namespace

// extern "C" keeps the symbol's name unmangled so the module loader can look it up by name; the
// function-local static is built once, even on concurrent first calls, and lives until exit, so
// the returned pointer stays valid.
extern "C" Q_DECL_EXPORT const VideoCodecs* OrrisdeckVideoCodecs() {
    static const GstVideoCodecs codecs;
    return &codecs;
}
