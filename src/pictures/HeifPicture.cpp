#include "HeifPicture.h"

#include "platform/ImageLimits.h"

#include <algorithm>
#include <libheif/heif.h>
#include <vector>

namespace {

QString Message(const heif_error& error) {
    return QString::fromUtf8(error.message ? error.message : "");
}

// Decodes handle to interleaved RGB or RGBA pixels (with the container's transformations unless
// asShown is clear) and hands them to use, wrapped in a QImage that borrows libheif's plane, for
// the time of the call. Returns the reason when it fails, "" otherwise.
template <typename Use>
QString DecodeInterleaved(heif_image_handle* handle, heif_chroma chroma, QImage::Format format,
                          bool asShown, Use use) {
    heif_image* decoded = nullptr;
    heif_decoding_options* options = heif_decoding_options_alloc();
    options->ignore_transformations = asShown ? 0 : 1;
    const heif_error error =
        heif_decode_image(handle, &decoded, heif_colorspace_RGB, chroma, options);
    heif_decoding_options_free(options);
    if (error.code != heif_error_Ok || !decoded)
        return QStringLiteral("The picture cannot be decoded (%1)").arg(Message(error));
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    QString result;
    if (!pixels || width <= 0 || height <= 0) {
        result = QStringLiteral("The picture cannot be decoded (no pixels)");
    } else if (!use(QImage(pixels, width, height, stride, format))) {
        result = QStringLiteral("Not enough memory for the picture (%1 x %2 pixels)")
                     .arg(width)
                     .arg(height);
    }
    heif_image_release(decoded);
    return result;
}

// Decodes one image of the file into Format_RGB32 (or with keepTransparency and an alpha
// channel Format_ARGB32_Premultiplied), with the container's transformations unless asShown
// is clear.
QString DecodeHandle(heif_image_handle* handle, QImage& image, bool asShown = true,
                     bool keepTransparency = false) {
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    return DecodeInterleaved(
        handle, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
        alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, asShown,
        [&](const QImage& wrapped) {
            // Transparent parts come out black, as they would on the black surface.
            if (alpha && keepTransparency)
                image = wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            else if (alpha)
                image = wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .convertToFormat(QImage::Format_RGB32);
            else
                image = wrapped.convertToFormat(QImage::Format_RGB32);
            return !image.isNull();
        });
}

// Decodes handle to interleaved RGBA and reduces it to size without a full-size copy: a
// picture without transparency is read as RGBX, which Qt's smooth scaling takes as it is.
// Transparent parts stay transparent (Format_ARGB32_Premultiplied), so that a cell can show
// them on its checker.
QString DecodeHandleReduced(heif_image_handle* handle, QImage& image, const QSize& size,
                            bool asShown) {
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    return DecodeInterleaved(
        handle, heif_chroma_interleaved_RGBA,
        alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888, asShown,
        [&](const QImage& borrowed) {
            const QImage wrapped =
                alpha ? borrowed.convertToFormat(QImage::Format_ARGB32_Premultiplied) : borrowed;
            const QSize target = size.isEmpty() ? wrapped.size() : size.boundedTo(wrapped.size());
            image = (target == wrapped.size()
                         ? wrapped.copy()
                         : wrapped.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                        .convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                               : QImage::Format_RGB32);
            return !image.isNull();
        });
}

qint64 Pixels(const QSize& size) {
    return qint64(size.width()) * size.height();
}

bool ThumbnailSizeAllowed(const QSize& shown, int codedWidth, int codedHeight,
                          const QSize& pictureCoded) {
    const QSize coded(codedWidth, codedHeight);
    return PictureSizeAllowed(shown) && PictureSizeAllowed(coded) &&
           Pixels(coded) <= Pixels(pictureCoded) && Pixels(shown) <= Pixels(pictureCoded);
}

} // namespace

bool HeifPicture::LooksLikeHeif(const QByteArray& bytes) {
    if (bytes.size() < 12)
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    return heif_check_filetype(data, int(qMin<qsizetype>(bytes.size(), 64))) != heif_filetype_no;
}

HeifPicture::HeifPicture(const QByteArray& bytes) {
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised) {
        error_ = QStringLiteral("The picture cannot be read (no HEIF decoder)");
        return;
    }
    context_ = heif_context_alloc();
    heif_error error = heif_context_read_from_memory_without_copy(context_, bytes.constData(),
                                                                  size_t(bytes.size()), nullptr);
    if (error.code == heif_error_Ok)
        error = heif_context_get_primary_image_handle(context_, &primary_);
    if (error.code != heif_error_Ok || !primary_) {
        error_ = QStringLiteral("The picture cannot be read (%1)").arg(Message(error));
        return;
    }
    size_ = QSize(heif_image_handle_get_width(primary_), heif_image_handle_get_height(primary_));
    codedSize_ = QSize(heif_image_handle_get_ispe_width(primary_),
                       heif_image_handle_get_ispe_height(primary_));
    // The coded stream may decode far larger than the header says (a 1.4 KB file claiming
    // 24 x 32 pixels decoded at 8192 x 6144, taking half a gigabyte): libheif refuses a
    // decoded side longer than this, with some room for the coder's padding.
    if (!codedSize_.isEmpty())
        heif_context_set_maximum_image_size_limit(
            context_, std::max(codedSize_.width(), codedSize_.height()) + 64);
    if (size_.isEmpty())
        error_ = QStringLiteral("The picture cannot be read (no size)");
}

HeifPicture::~HeifPicture() {
    if (primary_)
        heif_image_handle_release(primary_);
    if (context_)
        heif_context_free(context_);
}

QString HeifPicture::decode(QImage& image, bool asShown, bool keepTransparency) const {
    if (!error_.isEmpty())
        return error_;
    return DecodeHandle(primary_, image, asShown, keepTransparency);
}

QString HeifPicture::decodeReduced(QImage& image, const QSize& size, bool asShown) const {
    if (!error_.isEmpty())
        return error_;
    return DecodeHandleReduced(primary_, image, size, asShown);
}

QImage HeifPicture::thumbnail(const QSize& target, bool asShown) const {
    if (!error_.isEmpty())
        return QImage();
    const int count = heif_image_handle_get_number_of_thumbnails(primary_);
    if (count <= 0)
        return QImage();
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary_, ids.data(), count);
    heif_image_handle* chosen = nullptr;
    QSize chosenSize;
    for (const heif_item_id id : ids) {
        heif_image_handle* candidate = nullptr;
        if (heif_image_handle_get_thumbnail(primary_, id, &candidate).code != heif_error_Ok)
            continue;
        const QSize size(heif_image_handle_get_width(candidate),
                         heif_image_handle_get_height(candidate));
        // A thumbnail is decoded only when it claims a size, coded and shown, and is no
        // larger than the picture: a damaged file's thumbnail may otherwise cost more than
        // the picture whose decoding it saves, or more than any picture is allowed.
        if (!ThumbnailSizeAllowed(size, heif_image_handle_get_ispe_width(candidate),
                                  heif_image_handle_get_ispe_height(candidate), codedSize_)) {
            heif_image_handle_release(candidate);
            continue;
        }
        const bool covers = size.width() >= target.width() && size.height() >= target.height();
        const bool chosenCovers = chosen && chosenSize.width() >= target.width() &&
                                  chosenSize.height() >= target.height();
        const bool better = !chosen ||
                            (covers && (!chosenCovers || size.width() < chosenSize.width())) ||
                            (!covers && !chosenCovers && size.width() > chosenSize.width());
        if (better) {
            if (chosen)
                heif_image_handle_release(chosen);
            chosen = candidate;
            chosenSize = size;
        } else {
            heif_image_handle_release(candidate);
        }
    }
    QImage image;
    if (chosen) {
        // The coded stream may decode larger than the thumbnail's header says.
        if (!DecodeHandle(chosen, image, asShown).isEmpty() ||
            Pixels(image.size()) > Pixels(codedSize_))
            image = QImage();
        heif_image_handle_release(chosen);
    }
    return image;
}
