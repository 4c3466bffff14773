#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// Number of thumbnail cells across a strip; the slide list never holds fewer slots.
constexpr int StripColumns = 8;

// Speeds used when a file or the settings hold none (or 0).
constexpr int DefaultFadeRate = 9;
constexpr int DefaultWipeRate = 3;
constexpr int DefaultZoomSpeed = 3;

// The display-time list: 1 to 11 seconds, then 15 to 60 in steps of 5.
constexpr int DisplayTimeCount = 21;
// Index of "3 secs", the default display time of a new slideshow.
constexpr int DefaultDisplayTimeIndex = 2;
// Index of "5 secs", which a stored 0 selects.
constexpr int FiveSecondsIndex = 4;

// Seconds of entry index; an index outside the list is clamped to it.
int DisplayTimeSeconds(int index);
// "<n> secs" for entry index.
QString DisplayTimeText(int index);
// The 21 entry texts in order.
QStringList DisplayTimeTexts();
// Index of the entry for seconds, or -1 when the list has none.
int DisplayTimeIndexOf(double seconds);

// What a slide of a video clip plays of it. Written after the sixth part of the slot line,
// only when it differs from these defaults.
struct ClipSettings {
    double start = 0.0; // seconds into the clip where the slide starts
    double end = 0.0;   // seconds into the clip where it ends; 0 = the clip's own end
    int volume = 100;   // the clip's sound in percent; 0 = off

    bool isDefault() const { return start == 0.0 && end == 0.0 && volume == 100; }
    bool operator==(const ClipSettings& other) const {
        return start == other.start && end == other.end && volume == other.volume;
    }
    bool operator!=(const ClipSettings& other) const { return !(*this == other); }
};

// One slot of the slideshow: six text fields, written to the file in this order.
struct Slide {
    QString Name;       // full path of the picture; "" = empty slot
    QString Time;       // seconds; "" = the slideshow's default display time
    QString Zoom;       // "p, x, y"; "" = no zoom
    QString Transition; // a transition name; "" = the default transition
    QString spare;      // unused, carried through unchanged
    QString Position;   // sound position: "", "default", "off" or seconds
    // Beyond the six fields: a clip's settings, and the parts after the sixth that this
    // program does not know, kept as read and written back after the known ones.
    ClipSettings clip{};
    QStringList moreParts{};

    // A slot without a picture.
    bool isEmpty() const { return Name.isEmpty(); }
    bool operator==(const Slide& other) const;
    bool operator!=(const Slide& other) const { return !(*this == other); }
};

// The screen the slides' zoom points were set on: a Zoom's x and y are pixels of a screen of
// this size, where the picture lay as "Fill screen" placed it then. Unset (the slideshows
// made before it was recorded): the points are pixels of the screen the show plays on.
struct ZoomScreen {
    QSize size;
    bool fillScreen = true;

    bool isSet() const { return size.width() > 0 && size.height() > 0; }
    bool operator==(const ZoomScreen& other) const {
        return size == other.size && (!isSet() || fillScreen == other.fillScreen);
    }
    bool operator!=(const ZoomScreen& other) const { return !(*this == other); }
};

// The open slideshow as a plain value. The main window owns one and every part reads
// and writes it in place.
struct Slideshow {
    int defaultDisplayTimeIndex = DefaultDisplayTimeIndex;
    int fadeRate = DefaultFadeRate;
    int wipeRate = DefaultWipeRate;
    int zoomSpeed = DefaultZoomSpeed;
    QString SoundFile;
    QVector<Slide> slides = QVector<Slide>(StripColumns);
    // Show-wide settings, kept in the file's section after the slot lines.
    ZoomScreen zoomScreen;
    // Lines of that section this program does not know, kept as read and written back.
    QStringList otherShowLines;
    bool ExportedSlideshow = false;
    bool SlideshowChanged = false;

    // Number of slides as played: the slots before the first empty one.
    int playedSlideCount() const;
    // The highest slot with a picture, or -1 when every slot is empty.
    int lastFilledSlot() const;
    // Appends empty slots until there are at least StripColumns.
    void padToStripColumns();
    // Every spare becomes "", slot 0's Position "0" and every other Position "".
    void resetSoundSettings();
    // Display time of slot in seconds: its Time, or the default entry's when empty.
    double displaySeconds(int slot) const;
};

// Display time of a slide in seconds: its Time, or the default entry's when empty.
double DisplaySeconds(const Slide& slide, int defaultDisplayTimeIndex);
