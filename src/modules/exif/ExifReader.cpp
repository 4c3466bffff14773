// The EXIF reader module: the property items of a picture file, read with exiv2. The
// program loads it on the first picture whose details are shown, so that it starts
// without loading exiv2. exiv2's exceptions stay inside: reading never throws.
#include "platform/PropertyItems.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QtEndian>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>
#include <mutex>

namespace {

// exiv2 reports every oddity of a file on stderr; the program has no log, so it is muted.
// Its reader of HEIF and AVIF containers is off until asked for.
void PrepareExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
    });
}

constexpr Exiv2::ByteOrder HostByteOrder =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? Exiv2::littleEndian : Exiv2::bigEndian;

// Rank of the IFDs whose items are read: the main image first, then the Exif IFD.
// Thumbnail (IFD1), GPS and maker-note items are not property items of the picture.
int IfdRank(const std::string& group) {
    if (group == "Image")
        return 0;
    if (group == "Photo")
        return 1;
    return -1;
}

// Copies one datum's value. A tag whose data lies outside the file is listed by exiv2 with
// no values (count() == 0); such an item is treated as absent.
std::optional<PropertyItem> ReadDatum(const Exiv2::Exifdatum& datum) {
    if (datum.count() <= 0 || datum.size() <= 0)
        return std::nullopt;
    QByteArray bytes(int(datum.size()), '\0');
    const long written = datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), HostByteOrder);
    if (written <= 0)
        return std::nullopt;
    bytes.truncate(int(std::min<long>(written, bytes.size())));
    PropertyItem item;
    item.tag = datum.tag();
    item.type = quint16(datum.typeId());
    item.length = quint32(bytes.size());
    item.value = bytes;
    return item;
}

// The EXIF block of a HEIF or AVIF file's primary picture, taken out of the container by
// libheif, for the files whose item locations exiv2 does not follow. Empty when none.
Exiv2::ExifData HeifExif(const QString& path) {
    Exiv2::ExifData data;
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised)
        return data;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    if (heif_context_read_from_file(context, QFile::encodeName(path).constData(), nullptr).code ==
            heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        heif_item_id id = 0;
        if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) == 1) {
            QByteArray block(qsizetype(heif_image_handle_get_metadata_size(handle, id)), '\0');
            // The block starts with the offset of the TIFF header after its first 4 bytes.
            if (block.size() > 4 &&
                heif_image_handle_get_metadata(handle, id, block.data()).code == heif_error_Ok) {
                const quint32 offset = qFromBigEndian<quint32>(block.constData());
                if (offset < quint32(block.size() - 4)) {
                    const auto* tiff =
                        reinterpret_cast<const Exiv2::byte*>(block.constData()) + 4 + offset;
                    Exiv2::ExifParser::decode(data, tiff, uint32_t(block.size() - 4 - offset));
                }
            }
        }
    }
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return data;
}

} // namespace

// Appends the items of the file's main image (IFD0), then those of its Exif IFD. A file
// that cannot be read adds nothing.
extern "C" Q_DECL_EXPORT void OrrisdeckReadPropertyItems(const QString* path,
                                                         QList<PropertyItem>* items) {
    if (!RegularFile::Refusal(*path).isEmpty())
        return;
    PrepareExiv2();
    QList<PropertyItem> mainIfd;
    QList<PropertyItem> exifIfd;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(*path).toStdString());
        if (image.get() == nullptr)
            return;
        image->readMetadata();
        const bool heif = image->imageType() == Exiv2::ImageType::bmff;
        const Exiv2::ExifData exif =
            heif && image->exifData().empty() ? HeifExif(*path) : image->exifData();
        for (const Exiv2::Exifdatum& datum : exif) {
            const int rank = IfdRank(datum.groupName());
            if (rank < 0)
                continue;
            // One broken item must not hide the others.
            try {
                if (auto item = ReadDatum(datum))
                    (rank == 0 ? mainIfd : exifIfd).append(*item);
            } catch (...) {
            }
        }
    } catch (const std::exception&) {
    } catch (...) {
    }
    items->append(mainIfd);
    items->append(exifIfd);
}
