// The EXIF reader module: the property items of a picture file, read with exiv2. The
// program loads it on the first picture whose details are shown, so that it starts
// without loading exiv2. exiv2's exceptions stay inside: reading never throws.
#include "platform/PropertyItems.h"

#include <QFile>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

// exiv2 reports every oddity of a file on stderr; the program has no log, so it is muted.
void MuteExiv2Log() {
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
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

} // namespace

// Appends the items of the file's main image (IFD0), then those of its Exif IFD. A file
// that cannot be read adds nothing.
extern "C" Q_DECL_EXPORT void OrrisdeckReadPropertyItems(const QString* path,
                                                         QList<PropertyItem>* items) {
    MuteExiv2Log();
    QList<PropertyItem> mainIfd;
    QList<PropertyItem> exifIfd;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(*path).toStdString());
        if (image.get() == nullptr)
            return;
        image->readMetadata();
        for (const Exiv2::Exifdatum& datum : image->exifData()) {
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
