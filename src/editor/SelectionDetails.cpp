/*
 * Turns a selection in either strip into what the editor shows about it. SelectPic checks the
 * index, then showSource or showSlot fills the selection's picture path, the counters, the
 * tooltips, the Picture tab, the sound position and the control enables. After that, the file's
 * properties are listed in the EXIF tab. A video clip's properties are read on a background
 * thread. The shared clipRequest_ counter is bumped by every new listing or clear, so only the
 * latest read reaches the tab.
 */
#include "SelectionDetails.h"

#include "EditorSelection.h"
#include "ExifTab.h"
#include "PictureTab.h"
#include "SelectionEnables.h"
#include "SoundSync.h"
#include "StripPanel.h"
#include "ThumbnailStrip.h"
#include "document/SlideFields.h"
#include "document/Slideshow.h"
#include "pictures/PictureNames.h"
#include "pictures/PictureProperties.h"
#include "pictures/RotatePicture.h"
#include "platform/BackgroundWorker.h"
#include "platform/ControlStates.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QToolButton>

SelectionDetails::SelectionDetails(Slideshow& slideshow, EditorSelection& selection,
                                   ControlStates& states, Dialogs& dialogs, Views views)
    : slideshow_(slideshow), selection_(selection), states_(states), dialogs_(dialogs),
      views_(std::move(views)) {}

void SelectionDetails::setTips(const QString& source, const QString& slideshow) {
    if (!views_.strips)
        return;
    views_.strips->sourceStrip()->setToolTip(source);
    views_.strips->slideshowStrip()->setToolTip(slideshow);
}

void SelectionDetails::SelectPic(StripKind strip, int index) {
    const QStringList sources = views_.strips ? views_.strips->SourceList() : QStringList();
    // The index is checked against the strip it came from: the source list or the slideshow's
    // slots.
    const int count =
        strip == StripKind::Source ? int(sources.size()) : int(slideshow_.slides.size());
    if (index < 0 || index >= count) {
        // The counters, tooltips and the path keep what the last selection showed.
        clear();
        return;
    }
    if (strip == StripKind::Source)
        showSource(index, sources);
    else
        showSlot(index);
    // An empty slot, or a path too short to name a picture, shows nothing.
    if (selection_.SelectedPicturePath.size() > 4)
        showProperties();
    else
        clear();
}

void SelectionDetails::showSource(int index, const QStringList& sources) {
    selection_.SelectedPicturePath = sources.at(index);
    const QString name = ThumbnailCaption(selection_.SelectedPicturePath);
    if (views_.strips)
        views_.strips->showCounters(StripKind::Source, index);
    views_.picture->showSource(name);
    views_.sound->clearSlotPosition();
    setTips(name, QString());
    views_.exif->setHeading(QStringLiteral("Details of source picture"));
    const QString& path = selection_.SelectedPicturePath;
    const QString refusal = TurnRefusal(path);
    // Rotation is offered only when TurnRefusal raises no objection, the picture is not a panorama
    // and the path is an existing file. Any refusal reason is added to the button's tooltip.
    const bool rotatable = refusal.isEmpty() && !IsPanorama(path) && QFileInfo(path).isFile();
    if (views_.strips)
        views_.strips->rotateButton()->setToolTip(
            refusal.isEmpty() ? QStringLiteral("Rotate picture")
                              : QStringLiteral("Rotate picture (%1)").arg(refusal));
    ApplySelectionEnables(states_, SelectionKind::SourcePicture, {false, rotatable});
    states_.EnableControl(QStringLiteral("lblCaption"));
}

void SelectionDetails::showSlot(int index) {
    const Slide& slide = slideshow_.slides.at(index);
    selection_.SelectedPicturePath = slide.Name;
    const QString name = ThumbnailCaption(slide.Name);
    if (views_.strips)
        views_.strips->showCounters(StripKind::Slideshow, index);

    const bool panorama = IsPanorama(slide.Name);
    // The first slot, and any slot after a panorama, play with a cut. That fixed transition is
    // also handed to ApplySelectionEnables.
    const bool afterPanorama = index > 0 && IsPanorama(slideshow_.slides.at(index - 1).Name);
    const bool transitionFixed = index == 0 || afterPanorama;
    views_.picture->setCaption(name);
    views_.picture->showSlot(slide, panorama, transitionFixed);
    views_.sound->showSlotPosition(slide.Position);

    // A panorama's kind is chosen before its zoom is looked at.
    SelectionKind kind = SelectionKind::SlotNoZoomPoint;
    if (panorama)
        kind = SelectionKind::SlotPanorama;
    else if (ReadZoom(slide.Zoom).hasPoint())
        kind = SelectionKind::SlotZoomPoint;
    ApplySelectionEnables(states_, kind, {!transitionFixed, false});
    states_.EnableControl(QStringLiteral("lblCaption"));
    setTips(QString(), name);
    views_.exif->setHeading(QStringLiteral("Details of slideshow picture"));
}

void SelectionDetails::showProperties() {
    const QString& path = selection_.SelectedPicturePath;
    // Bumping the counter first makes any clip read still running for an earlier selection drop
    // its result, even when this selection lists nothing.
    ++*clipRequest_;
    if (IsPanorama(path) || !QFileInfo(path).isFile()) {
        views_.exif->clearList();
        return;
    }
    // A video clip's container is not read as a picture's properties.
    if (IsClipFile(path)) {
        showClipProperties(path);
        return;
    }
    views_.exif->showListing(ShowPictureProperties(path, dialogs_, locale_));
}

void SelectionDetails::showClipProperties(const QString& path) {
    views_.exif->clearList();
    if (!clipProperties_)
        return;
    // One worker, made for the first clip, serves every later one.
    static QThreadPool* worker = MakeBackgroundWorker();
    // Only a weak reference goes to the thread. If the counter is gone by the time the listing
    // arrives, lock fails and the listing is dropped.
    const std::weak_ptr<quint64> latest = clipRequest_;
    const quint64 request = *clipRequest_;
    ExifTab* exif = views_.exif;
    worker->start([reader = clipProperties_, path, latest, request, exif] {
        const PropertyListing listing = reader(path);
        // Handed over on the tab's thread, unless the tab is gone by then.
        QMetaObject::invokeMethod(
            exif,
            [latest, request, exif, listing] {
                const auto current = latest.lock();
                // A listing that arrives after a newer selection or clear finds the counter moved
                // on, and is not shown.
                if (current && *current == request)
                    exif->showListing(listing);
            },
            Qt::QueuedConnection);
    });
}

void SelectionDetails::clear() {
    ++*clipRequest_;
    views_.exif->setHeading(QString());
    views_.exif->clearList();
    views_.picture->showNothing();
    views_.sound->clearSlotPosition();
    ApplySelectionEnables(states_, SelectionKind::Nothing, {});
}
