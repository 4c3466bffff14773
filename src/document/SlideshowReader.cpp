#include "SlideshowReader.h"

#include "SlideshowNames.h"
#include "SlideshowText.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

constexpr int MinimumSpeed = 1;
constexpr int MaximumSpeed = 20;

// The text starts (after spaces) with something a number can be read from.
bool HasLeadingNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.'))
        ++i;
    return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
}

bool ReadDisplayTime(const QString& line, Slideshow& show, QString* error) {
    if (!HasLeadingNumber(line)) {
        *error = QStringLiteral("line 1 is not a number: \"%1\"").arg(Text::ElidedName(line));
        return false;
    }
    const double number = Text::LeadingNumber(line);
    const long long index = number == 0.0 ? FiveSecondsIndex : Text::RoundHalfEven(number);
    if (index < 0 || index >= DisplayTimeCount) {
        *error = QStringLiteral("display time %1 is not in the list").arg(index);
        return false;
    }
    show.defaultDisplayTimeIndex = int(index);
    return true;
}

bool ReadSpeeds(const QString& line, Slideshow& show, QString* error) {
    if (line.trimmed().isEmpty()) {
        *error = QStringLiteral("line 2 is empty");
        return false;
    }
    const QStringList parts = line.split(QLatin1Char(','));
    int* speeds[] = {&show.fadeRate, &show.wipeRate, &show.zoomSpeed};
    const int defaults[] = {DefaultFadeRate, DefaultWipeRate, DefaultZoomSpeed};
    for (int i = 0; i < 3; ++i) {
        const QString part = i < parts.size() ? parts.at(i) : QString();
        long long value = 0;
        if (!part.trimmed().isEmpty()) {
            if (!HasLeadingNumber(part)) {
                *error =
                    QStringLiteral("line 2 is not numbers: \"%1\"").arg(Text::ElidedName(line));
                return false;
            }
            value = Text::RoundHalfEven(Text::LeadingNumber(part));
        }
        if (value == 0)
            value = defaults[i];
        if (value < MinimumSpeed || value > MaximumSpeed) {
            *error = QStringLiteral("speed %1 is outside %2 to %3")
                         .arg(value)
                         .arg(MinimumSpeed)
                         .arg(MaximumSpeed);
            return false;
        }
        *speeds[i] = int(value);
    }
    return true;
}

// A file name from an exported slideshow, inside its export folder. Only the part after
// the last separator is used, so a name cannot lead out of the folder.
bool InExportFolder(const QString& exportFolder, const QString& stored, QString* path,
                    QString* error) {
    const QString name = Text::FileNameOf(stored);
    if (name == QLatin1String("..") || name == QLatin1String(".")) {
        *error = QStringLiteral("the file name \"%1\" leads outside the export folder")
                     .arg(Text::ElidedName(stored));
        return false;
    }
    *path = name.isEmpty() ? QString() : Text::JoinPath(exportFolder, name);
    return true;
}

// "1920x1080" as a size, or an invalid size.
QSize ReadScreenSize(const QString& text) {
    constexpr int Largest = 100000;
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return QSize();
    bool okWidth = false, okHeight = false;
    const int width = parts.at(0).toInt(&okWidth);
    const int height = parts.at(1).toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0 || width > Largest || height > Largest)
        return QSize();
    return QSize(width, height);
}

// The show-wide section: "key=value" lines. A key this program does not know is kept as it
// stands, so that a save does not lose what a later version wrote; a known key with a value
// that cannot be used is left out, as if it were not there.
void ReadShowSection(const QStringList& lines, int from, Slideshow& show) {
    QSize screen;
    QString fill;
    for (int i = from; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (key == SlideshowText::ZoomScreenKey())
            screen = ReadScreenSize(value);
        else if (key == SlideshowText::ZoomFillKey())
            fill = value;
        else
            show.otherShowLines.append(line);
    }
    show.zoomScreen.size = screen;
    show.zoomScreen.fillScreen = fill != QLatin1String("0");
}

// "<start>,<end>,<volume>" of a clip part; false when it cannot be used (not three numbers,
// a negative time, an end before the start, a volume outside 0 to 100).
bool ReadClipSettings(const QString& value, ClipSettings* clip) {
    const QStringList numbers = value.split(QLatin1Char(','));
    if (numbers.size() != 3)
        return false;
    for (const QString& number : numbers) {
        if (!HasLeadingNumber(number))
            return false;
    }
    ClipSettings read;
    read.start = Text::LeadingNumber(numbers.at(0));
    read.end = Text::LeadingNumber(numbers.at(1));
    const double volume = Text::LeadingNumber(numbers.at(2));
    if (!std::isfinite(read.start) || !std::isfinite(read.end) || read.start < 0 || read.end < 0 ||
        (read.end > 0 && read.end <= read.start) || !(volume >= 0) || volume > 100)
        return false;
    read.volume = int(Text::RoundHalfEven(volume));
    *clip = read;
    return true;
}

// The parts of a slot line after its sixth: "key=value" parts this program knows set the
// slide's fields (a value that cannot be used is left out, as if it were not there); any
// other part is kept as it stands, so that a save does not lose what a later version wrote.
void ReadSlotExtras(const QStringList& parts, Slide& slide) {
    const QString clipPrefix = SlideshowText::ClipKey() + QLatin1Char('=');
    for (int i = 6; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.startsWith(clipPrefix))
            ReadClipSettings(part.mid(clipPrefix.size()), &slide.clip);
        else
            slide.moreParts.append(part);
    }
}

} // namespace

QString SlideshowFilePath(const QString& slideshowFolder, const QString& name) {
    const QString stored = SlideshowNames::StorageName(name);
    const QString file = stored + QStringLiteral(".ssh");
    if (SlideshowNames::IsExportName(name))
        return Text::JoinPath(Text::JoinPath(slideshowFolder, stored), file);
    return Text::JoinPath(slideshowFolder, file);
}

bool ReadSlideshowLines(const QStringList& lines, const QString& exportFolder, Slideshow& show,
                        int* slidesRead, QString* error) {
    const bool exported = !exportFolder.isEmpty();
    *slidesRead = 0;
    show.zoomScreen = ZoomScreen();
    show.otherShowLines.clear();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (i == 0) {
            if (!ReadDisplayTime(line, show, error))
                return false;
        } else if (i == 1) {
            if (!ReadSpeeds(line, show, error))
                return false;
        } else if (i == 2) {
            if (!exported || line.isEmpty())
                show.SoundFile = line;
            else if (!InExportFolder(exportFolder, line, &show.SoundFile, error))
                return false;
        } else {
            if (line.size() < 6) {
                if (line == SlideshowText::ShowSectionMarker())
                    ReadShowSection(lines, i + 1, show);
                break;
            }
            const QStringList parts = line.split(QLatin1Char('#'));
            Slide slide;
            QString* fields[] = {&slide.Name,       &slide.Time,  &slide.Zoom,
                                 &slide.Transition, &slide.spare, &slide.Position};
            for (int f = 0; f < 6 && f < parts.size(); ++f)
                *fields[f] = parts.at(f);
            ReadSlotExtras(parts, slide);
            if (exported && !InExportFolder(exportFolder, slide.Name, &slide.Name, error))
                return false;
            show.slides.append(slide);
            ++*slidesRead;
        }
    }
    // A file that ends before its speeds is as unreadable as one with an empty line there.
    if (lines.isEmpty())
        return ReadDisplayTime(QString(), show, error);
    if (lines.size() < 2) {
        *error = QStringLiteral("line 2 is missing");
        return false;
    }
    return true;
}

namespace {

// The lines of the slideshow file at path; false with error set when it cannot be read or
// a line is longer than MaxLineBytes. The file is read a block at a time and each line's
// length checked as it comes, so a hostile line is refused after reading little more than
// the bound, never held whole.
bool ReadFileLines(const QString& path, QStringList* lines, QString* error) {
    QFile file;
    if (!RegularFile::OpenForReading(file, path, error))
        return false;
    constexpr qint64 BlockBytes = 256 * 1024;
    QByteArray bytes;
    qint64 lineBytes = 0;
    qint64 lineNumber = 1;
    bool afterCr = false;
    for (;;) {
        const QByteArray block = file.read(BlockBytes);
        if (block.isEmpty())
            break;
        for (const char c : block) {
            if (c == '\n' && afterCr) { // the second half of a CR LF
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                ++lineNumber;
                lineBytes = 0;
            } else if (++lineBytes > SlideshowText::MaxLineBytes) {
                *error = QStringLiteral("line %1 is longer than %2 bytes")
                             .arg(lineNumber)
                             .arg(SlideshowText::MaxLineBytes);
                return false;
            }
        }
        bytes += block;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    *lines = SlideshowText::SplitLines(SlideshowText::Decode(bytes));
    return true;
}

} // namespace

ReadOutcome SetupSlideshow(Slideshow& show, const QString& slideshowFolder, const QString& name,
                           Dialogs& dialogs) {
    ReadOutcome outcome;
    const QString stored = SlideshowNames::StorageName(name);
    if (SlideshowNames::IsUnsafe(stored)) {
        dialogs.message(SlideshowNames::UnsafeNameMessage(name));
        return outcome;
    }
    outcome.exported = SlideshowNames::IsExportName(name);
    show.ExportedSlideshow = outcome.exported;

    const QString path = SlideshowFilePath(slideshowFolder, name);
    if (!QFileInfo(path).isFile()) {
        outcome.result = ReadOutcome::Result::NotFound;
        dialogs.message(QStringLiteral("Cannot find slideshow:- ") + Text::ElidedName(name));
        return outcome;
    }

    const auto fail = [&](const QString& description) {
        outcome.result = ReadOutcome::Result::Failed;
        dialogs.message(QStringLiteral("ERROR in subroutine:- SetupSlideshow (") + description +
                        QLatin1Char(')'));
        return outcome;
    };
    QStringList lines;
    QString error;
    if (!ReadFileLines(path, &lines, &error))
        return fail(error);

    show.slides.clear();
    outcome.listReplaced = true;
    const QString exportFolder =
        outcome.exported ? Text::JoinPath(slideshowFolder, stored) : QString();
    const bool ok = ReadSlideshowLines(lines, exportFolder, show, &outcome.slidesRead, &error);
    // Every other part relies on at least StripColumns slots, also after a failure.
    show.padToStripColumns();
    if (!ok)
        return fail(error);
    outcome.result = ReadOutcome::Result::Read;
    return outcome;
}

bool MatchesItsFile(const Slideshow& show, const QString& slideshowFolder, const QString& name) {
    const QString stored = SlideshowNames::StorageName(name);
    if (name.isEmpty() || SlideshowNames::IsUnsafe(stored))
        return false;
    QStringList lines;
    QString error;
    if (!ReadFileLines(SlideshowFilePath(slideshowFolder, name), &lines, &error))
        return false;
    Slideshow saved;
    saved.slides.clear();
    int slidesRead = 0;
    const QString exportFolder =
        SlideshowNames::IsExportName(name) ? Text::JoinPath(slideshowFolder, stored) : QString();
    if (!ReadSlideshowLines(lines, exportFolder, saved, &slidesRead, &error))
        return false;
    const int filled = show.lastFilledSlot() + 1;
    return saved.defaultDisplayTimeIndex == show.defaultDisplayTimeIndex &&
           saved.fadeRate == show.fadeRate && saved.wipeRate == show.wipeRate &&
           saved.zoomSpeed == show.zoomSpeed && saved.SoundFile == show.SoundFile &&
           saved.slides == show.slides.mid(0, filled) && saved.zoomScreen == show.zoomScreen &&
           saved.otherShowLines == show.otherShowLines;
}
