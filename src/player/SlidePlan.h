#pragma once

#include "document/SlideFields.h"
#include "document/Slideshow.h"

#include <QPointF>
#include <QSize>
#include <QString>

// The settings a show reads from the editor when it starts. The rates are the sliders'
// values; the last two are only used when recording.
struct ShowSettings {
    QSize screen;           // the show's size in device pixels
    bool fillScreen = true; // "Fill screen"
    bool upright = true;    // photos turned as their EXIF Orientation says
    QString defaultTransition = TransitionName(TransitionKind::Fade);
    int fadeRate = DefaultFadeRate;
    int wipeRate = DefaultWipeRate;
    int zoomSpeed = DefaultZoomSpeed;
    int panRate = 9;
    QString preZoomText = QStringLiteral("50%");           // the editor's zoom time choice
    QString soundPositionText = QStringLiteral("Default"); // the editor's sound position label
};

// What a slide does to the sound when its turn begins.
enum class SoundAction { NoSoundFile, None, SeekAndPlay, SoundOff };

// The longest display time honoured; longer (or not finite) times are cut to it so that
// every deadline stays a number the timers can reach.
constexpr double MaxDisplaySeconds = 24 * 3600.0;

// The decisions for one slot that depend only on the slideshow and the settings.
struct SlidePlan {
    int slot = -1;
    QString path;
    bool panorama = false;
    QString transitionName;    // the slot's transition, or the default; lower-cased
    bool cut = false;          // the transition is "Cut": no transition
    double displayTime = 0;    // seconds, never negative
    double preZoomPercent = 0; // the zoom's delay as a share of the display time
    int preZoomDelay = 0;      // whole seconds from the slide's start to its zoom
    QPointF zoomPoint;         // (0, 0) when the slot has no zoom
    ZoomScreen zoomScreen;     // the screen zoomPoint was set on; unset: the show's own
    SoundAction sound = SoundAction::NoSoundFile;
    double soundPosition = 0; // seconds, for SeekAndPlay

    bool hasZoom() const { return zoomPoint.x() > 0 && zoomPoint.y() > 0; }
};

// Plans slot `slot` of the slideshow (which must exist).
SlidePlan PlanSlide(const Slideshow& show, int slot, const ShowSettings& settings);

// Gives the plan another display time, and its zoom the delay that time brings, as
// PlanSlide does for a slot that holds that time.
void SetDisplayTime(SlidePlan& plan, double seconds);

// The zoom position of a Zoom field: its second and third parts when it splits at its
// commas into exactly three, else (0, 0).
QPointF StoredZoomPoint(const QString& zoom);

// What the user is told about a picture file that is not there.
QString MissingPictureMessage(const QString& path);

// Whether slot holds a picture file that exists.
bool SlotHasPicture(const Slideshow& show, int slot);
