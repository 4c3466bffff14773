#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>
#include <libheif/heif.h>

// A little-endian TIFF block (an EXIF block without its "Exif\0\0" prefix) holding only an
// Orientation entry.
inline QByteArray TiffWithOrientation(quint16 orientation) {
    const QByteArray tiff("II*\0\x08\0\0\0", 8);
    char entry[2 + 12 + 4] = {};
    qToLittleEndian<quint16>(1, entry);
    qToLittleEndian<quint16>(0x0112, entry + 2);
    qToLittleEndian<quint16>(3, entry + 4);
    qToLittleEndian<quint32>(1, entry + 6);
    qToLittleEndian<quint16>(orientation, entry + 10);
    return tiff + QByteArray(entry, sizeof entry);
}

// A HEIF (HEVC) or AVIF (AV1) file made with libheif's encoder from picture: stored with the
// container orientation given (libheif writes it as "irot"/"imir"), an embedded thumbnail
// of thumbnailSide pixels on the longer side when that is above 0 (made from
// thumbnailPicture when that is set, so that a test can tell it from the picture), and exif (a TIFF
// block, without the "Exif\0\0" prefix) when not empty. Empty when the encoder is missing.
struct HeifFile {
    heif_compression_format format = heif_compression_HEVC;
    heif_orientation orientation = heif_orientation_normal;
    int thumbnailSide = 0;
    QImage thumbnailPicture;
    QByteArray exif;
    bool alpha = false;

    QByteArray encode(const QImage& picture) const {
        heif_init(nullptr);
        QByteArray out;
        heif_image* image = Planes(picture);
        heif_image* thumbnailImage = thumbnailPicture.isNull() ? nullptr : Planes(thumbnailPicture);
        heif_context* context = heif_context_alloc();
        heif_encoder* encoder = nullptr;
        if (heif_context_get_encoder_for_format(context, format, &encoder).code != heif_error_Ok) {
            heif_context_free(context);
            return out;
        }
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = orientation;
        heif_image_handle* handle = nullptr;
        bool ok = heif_context_encode_image(context, image, encoder, options, &handle).code ==
                  heif_error_Ok;
        if (ok && thumbnailSide > 0) {
            heif_image_handle* thumbnail = nullptr;
            ok = heif_context_encode_thumbnail(context, thumbnailImage ? thumbnailImage : image,
                                               handle, encoder, options, thumbnailSide, &thumbnail)
                     .code == heif_error_Ok;
            if (thumbnail)
                heif_image_handle_release(thumbnail);
        }
        if (ok && !exif.isEmpty())
            ok = heif_context_add_exif_metadata(context, handle, exif.constData(), int(exif.size()))
                     .code == heif_error_Ok;
        if (ok) {
            heif_writer writer{};
            writer.writer_api_version = 1;
            writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
                static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                           qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
            };
            ok = heif_context_write(context, &writer, &out).code == heif_error_Ok;
        }
        if (handle)
            heif_image_handle_release(handle);
        heif_encoding_options_free(options);
        heif_image_release(image);
        if (thumbnailImage)
            heif_image_release(thumbnailImage);
        heif_encoder_release(encoder);
        heif_context_free(context);
        return ok ? out : QByteArray();
    }

private:
    heif_image* Planes(const QImage& picture) const {
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        const int channels = alpha ? 4 : 3;
        heif_image* image = nullptr;
        heif_image_create(rgba.width(), rgba.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          &image);
        heif_image_add_plane(image, heif_channel_interleaved, rgba.width(), rgba.height(),
                             channels * 8);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgba.height(); ++y) {
            const uchar* row = rgba.constScanLine(y);
            for (int x = 0; x < rgba.width(); ++x)
                for (int c = 0; c < channels; ++c)
                    plane[y * stride + x * channels + c] = row[x * 4 + c];
        }
        return image;
    }
};
