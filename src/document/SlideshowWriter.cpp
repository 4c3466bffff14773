#include "SlideshowWriter.h"

#include "AtomicFile.h"
#include "ExportNames.h"
#include "ExportSwap.h"
#include "SlideshowNames.h"
#include "SlideshowText.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// The six parts of the slot rules, then what a slide holds beyond them: its clip settings
// when they are not the defaults, and the parts kept from the file it was read from. A slide
// with neither is written as six parts, as it always was.
QString SlideLine(const Slide& slide, const QString& name) {
    QStringList parts{name, slide.Time, slide.Zoom, slide.Transition, slide.spare, slide.Position};
    if (!slide.clip.isDefault())
        parts << SlideshowText::ClipKey() + QLatin1Char('=') +
                     Text::FormatDecimal(slide.clip.start) + QLatin1Char(',') +
                     Text::FormatDecimal(slide.clip.end) + QLatin1Char(',') +
                     QString::number(slide.clip.volume);
    parts << slide.moreParts;
    return parts.join(QLatin1Char('#'));
}

// Copies source into the folder the export is built in, under name.
bool CopyInto(const QString& source, const QString& buildFolder, const QString& name,
              QString* error) {
    return AtomicFile::Copy(source, Text::JoinPath(buildFolder, name), error);
}

// Line 1: the default display time's index in the list. A line equal to 0 reads as the
// 5 seconds entry (stored files rely on that), so the first entry, 1 second, is written as
// a number that rounds to index 0 without being 0: it reads back as 1 second.
QString DisplayTimeLine(int index) {
    return index == 0 ? QStringLiteral("0.1") : QString::number(index);
}

} // namespace

QStringList SlideshowLines(const Slideshow& show, const QString& soundLine,
                           const QStringList& names) {
    QStringList lines;
    lines << DisplayTimeLine(show.defaultDisplayTimeIndex);
    lines << QStringLiteral("%1,%2,%3").arg(show.fadeRate).arg(show.wipeRate).arg(show.zoomSpeed);
    lines << soundLine;
    const int last = show.lastFilledSlot();
    for (int i = 0; i <= last; ++i)
        lines << SlideLine(show.slides.at(i), i < names.size() ? names.at(i) : QString());
    // The show-wide section only when there is something in it: a slideshow without any
    // is written as it always was.
    QStringList section;
    if (show.zoomScreen.isSet()) {
        const QSize size = show.zoomScreen.size;
        section << SlideshowText::ZoomScreenKey() +
                       QStringLiteral("=%1x%2").arg(size.width()).arg(size.height());
        section << SlideshowText::ZoomFillKey() + QLatin1Char('=') +
                       QLatin1Char(show.zoomScreen.fillScreen ? '1' : '0');
    }
    section << show.otherShowLines;
    if (!section.isEmpty())
        lines << SlideshowText::ShowSectionMarker() << section;
    return lines;
}

bool WriteSlideshow(const Slideshow& show, const QString& slideshowFolder, const QString& name,
                    bool exporting, const SaveProgress& progress, QString* error) {
    if (SlideshowNames::IsUnsafe(name)) {
        *error = SlideshowNames::UnsafeNameMessage(name);
        return false;
    }
    const int last = show.lastFilledSlot();
    const QString fileName = name + QStringLiteral(".ssh");
    const QString exportFolder = Text::JoinPath(slideshowFolder, name);
    QStringList fullNames;
    for (int i = 0; i <= last; ++i)
        fullNames << show.slides.at(i).Name;

    QStringList copyNames;
    QString soundLine;
    ExportSwap swap(slideshowFolder, name);
    if (exporting) {
        if (!swap.begin(error))
            return false;
        const QString build = swap.buildFolder();
        ExportNames names(exportFolder);
        names.reserve(fileName);
        for (const QString& picture : fullNames) {
            if (!picture.isEmpty())
                names.keepResident(picture);
        }
        // The sound file goes along too, also when the slideshow came from an export
        // folder, under its own name there.
        const QString soundRefusal =
            show.SoundFile.isEmpty() ? QString() : RegularFile::Refusal(show.SoundFile);
        if (soundRefusal == RegularFile::NotAFileReason()) {
            *error = QStringLiteral("the sound file %1 %2")
                         .arg(Text::ElidedName(show.SoundFile), soundRefusal);
            return false;
        }
        if (!show.SoundFile.isEmpty() && soundRefusal.isEmpty()) {
            names.keepResident(show.SoundFile);
            soundLine = names.nameFor(show.SoundFile);
            if (!CopyInto(show.SoundFile, build, soundLine, error))
                return false;
        } else if (!show.SoundFile.isEmpty()) {
            soundLine = Text::FileNameOf(show.SoundFile);
            names.reserve(soundLine);
        }
        for (int i = 0; i <= last; ++i) {
            const QString& picture = fullNames.at(i);
            if (picture.isEmpty()) {
                *error = QStringLiteral("slot %1 has no picture to copy").arg(i + 1);
                return false;
            }
            const QString copyName = names.nameFor(picture);
            if (!copyNames.contains(copyName) && !CopyInto(picture, build, copyName, error))
                return false;
            copyNames << copyName;
            if (progress)
                progress(i + 1, last + 1);
        }
        if (!AtomicFile::Write(Text::JoinPath(build, fileName),
                               SlideshowText::Encode(SlideshowLines(show, soundLine, copyNames)),
                               error))
            return false;
    } else if (progress) {
        for (int i = 0; i <= last; ++i)
            progress(i + 1, last + 1);
    }

    // The save file is written once the export is complete, and the export is swapped in
    // right after it.
    if (!show.ExportedSlideshow &&
        !AtomicFile::Write(Text::JoinPath(slideshowFolder, fileName),
                           SlideshowText::Encode(SlideshowLines(show, show.SoundFile, fullNames)),
                           error))
        return false;
    return !exporting || swap.commit(error);
}
