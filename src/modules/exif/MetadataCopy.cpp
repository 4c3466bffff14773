// The EXIF module's writer: carries the metadata of a picture file over to the same picture
// written again (turned), both held in memory. Only the file the program has just written
// is changed; the user's file is only read, as the EXIF tab reads it.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <exiv2/exiv2.hpp>

namespace {

Exiv2::Image::AutoPtr OpenInMemory(const QByteArray& bytes) {
    return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                     long(bytes.size()));
}

} // namespace

// Copies the EXIF, XMP and ICC profile of from into to (WebP, TIFF; the same type). What
// describes the pixels' layout in a TIFF (sizes, strips, compression) stays as to has it:
// exiv2 never writes those tags of a TIFF's main image. Returns false with the reason in
// error, leaving to as it was.
extern "C" Q_DECL_EXPORT bool OrrisdeckCopyMetadata(const QByteArray* from, QByteArray* to,
                                                    QString* error) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    try {
        auto source = OpenInMemory(*from);
        auto target = OpenInMemory(*to);
        if (!source.get() || !target.get()) {
            *error = QStringLiteral("The picture's metadata cannot be read");
            return false;
        }
        source->readMetadata();
        target->readMetadata();
        target->setExifData(source->exifData());
        target->setXmpData(source->xmpData());
        if (source->iccProfileDefined())
            target->setIccProfile(*source->iccProfile());
        target->writeMetadata();
        Exiv2::BasicIo& io = target->io();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(io.size());
        if (written.size_ <= 0) {
            *error = QStringLiteral("The picture's metadata cannot be written");
            return false;
        }
        *to = QByteArray(reinterpret_cast<const char*>(written.pData_), written.size_);
        return true;
    } catch (const std::exception& failure) {
        *error = QString::fromLocal8Bit(failure.what());
    } catch (...) {
        *error = QStringLiteral("The picture's metadata cannot be copied");
    }
    return false;
}
