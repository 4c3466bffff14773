/*
 * Both functions load the video codec module and turn a failure to load it or to open the clip
 * into an error: MakeClipStill returns it with a null frame, ClipProperties as a single Clip row.
 */
#include "ClipStills.h"

#include "VideoCodecs.h"
#include "pictures/PictureProperties.h"
#include "platform/Text.h"

ClipStill MakeClipStill(const QString& path, QSize bound) {
    ClipStill still;
    QString reason;
    const VideoCodecs* codecs = VideoCodecsModule::Load(&reason);
    if (!codecs) {
        still.error = QStringLiteral("Video clips cannot be shown: %1").arg(reason);
        return still;
    }
    ClipInfo info;
    // clipThumbnail fills info and the error itself; length and size are copied from info whatever
    // frame comes back.
    still.frame = codecs->clipThumbnail(path, bound, &info, &still.error);
    still.length = info.length;
    still.size = info.size;
    return still;
}

PropertyListing ClipProperties(const QString& path) {
    PropertyListing listing;
    listing.listed = true;
    QString error;
    const VideoCodecs* codecs = VideoCodecsModule::Load(&error);
    // The first frame is decoded on opening: a small one will do.
    const std::unique_ptr<ClipReader> clip =
        codecs ? codecs->openClip(path, QSize(64, 64), &error) : nullptr;
    // With no module codecs is null and so is clip, so both failures end in this row with error's
    // reason.
    if (!clip) {
        listing.rows.append({QStringLiteral("Clip"), error});
        return listing;
    }
    const ClipInfo& info = clip->info();
    // Length and frame rate are left out when the container gives none (0).
    if (info.length > 0)
        listing.rows.append({QStringLiteral("Length"),
                             Text::FormatHundredths(info.length) + QStringLiteral(" seconds")});
    listing.rows.append(
        {QStringLiteral("Image size"),
         QStringLiteral("%1 x %2 pixels").arg(info.size.width()).arg(info.size.height())});
    if (info.frameRate > 0)
        listing.rows.append({QStringLiteral("Frame rate"), Text::FormatHundredths(info.frameRate) +
                                                               QStringLiteral(" frames a second")});
    listing.rows.append({QStringLiteral("Video"), info.videoCodec});
    listing.rows.append(
        {QStringLiteral("Sound"), info.hasSound ? info.soundCodec : QStringLiteral("none")});
    return listing;
}
