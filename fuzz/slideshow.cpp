// The slideshow file reader: bytes decoded as UTF-8 or Windows-1252, split into lines, read
// as a saved and as an exported slideshow, and each slide's fields read as the player does.
#include "document/Slideshow.h"

#include "FuzzCheck.h"
#include "document/SlideFields.h"
#include "document/SlideshowReader.h"
#include "document/SlideshowText.h"

#include <cstddef>
#include <cstdint>

namespace {

const QString ExportFolder = QStringLiteral("/slideshows/Trip");

// A name read from an exported slideshow is a file directly inside its export folder.
bool InExportFolder(const QString& path) {
    if (path.isEmpty())
        return true;
    const QString prefix = ExportFolder + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return false;
    const QString name = path.mid(prefix.size());
    return !name.isEmpty() && name != QLatin1String("..") && name != QLatin1String(".") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void ReadFields(const Slideshow& show) {
    for (const Slide& slide : show.slides) {
        ReadZoom(slide.Zoom);
        ReadSoundPosition(slide.Position);
        ReadTransition(slide.Transition);
        DisplaySeconds(slide, show.defaultDisplayTimeIndex);
    }
}

Slideshow Read(const QStringList& lines, const QString& exportFolder, bool* ok) {
    Slideshow show;
    show.slides.clear();
    int slidesRead = -1;
    QString error;
    *ok = ReadSlideshowLines(lines, exportFolder, show, &slidesRead, &error);
    FUZZ_CHECK(*ok || !error.isEmpty());
    FUZZ_CHECK(show.defaultDisplayTimeIndex >= 0 &&
               show.defaultDisplayTimeIndex < DisplayTimeCount);
    // The show-wide section: a zoom screen is a usable size; the lines kept are neither
    // empty nor of a key read.
    FUZZ_CHECK(!show.zoomScreen.isSet() ||
               (show.zoomScreen.size.width() <= 100000 && show.zoomScreen.size.height() <= 100000));
    for (const QString& line : show.otherShowLines)
        FUZZ_CHECK(!line.isEmpty() &&
                   !line.startsWith(SlideshowText::ZoomScreenKey() + QLatin1Char('=')) &&
                   !line.startsWith(SlideshowText::ZoomFillKey() + QLatin1Char('=')));
    // A slot's clip settings are usable values, and the parts kept after the sixth are none
    // that were read as settings.
    for (const Slide& slide : show.slides) {
        FUZZ_CHECK(slide.clip.start >= 0 && slide.clip.end >= 0 && slide.clip.volume >= 0 &&
                   slide.clip.volume <= 100);
        FUZZ_CHECK(slide.clip.end == 0 || slide.clip.end > slide.clip.start);
        for (const QString& part : slide.moreParts)
            FUZZ_CHECK(!part.startsWith(SlideshowText::ClipKey() + QLatin1Char('=')));
    }
    show.padToStripColumns();
    ReadFields(show);
    show.playedSlideCount();
    show.lastFilledSlot();
    return show;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = SlideshowText::Decode(bytes);
    const QStringList lines = SlideshowText::SplitLines(text);
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
    // Written out again, the lines read back the same. A byte-order mark at the start is
    // skipped when read, so one inside the text itself cannot come back.
    if (lines.isEmpty() || !lines.first().startsWith(QChar(0xFEFF)))
        FUZZ_CHECK(SlideshowText::SplitLines(SlideshowText::Decode(SlideshowText::Encode(lines))) ==
                   lines);

    bool ok = false;
    Read(lines, QString(), &ok);
    const Slideshow exported = Read(lines, ExportFolder, &ok);
    FUZZ_CHECK(InExportFolder(exported.SoundFile));
    for (const Slide& slide : exported.slides)
        FUZZ_CHECK(InExportFolder(slide.Name));
    return 0;
}
