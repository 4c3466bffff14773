#include "SelectionDetails.h"

#include "EditorSelection.h"
#include "ExifTab.h"
#include "PictureTab.h"
#include "SelectionEnables.h"
#include "SoundSync.h"
#include "document/SlideFields.h"
#include "document/Slideshow.h"
#include "pictures/PictureNames.h"
#include "pictures/PictureProperties.h"
#include "platform/ControlStates.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QLabel>

QString PictureCaption(const QString& path) {
    return Text::FileNameOf(path);
}

SelectionDetails::SelectionDetails(Slideshow& slideshow, EditorSelection& selection,
                                   ControlStates& states, Dialogs& dialogs, Views views)
    : slideshow_(slideshow), selection_(selection), states_(states), dialogs_(dialogs),
      views_(std::move(views)) {}

void SelectionDetails::setCounter(QLabel* counter, const QString& text) {
    if (counter)
        counter->setText(text);
}

void SelectionDetails::setTips(const QString& source, const QString& slideshow) {
    if (views_.sourceStrip)
        views_.sourceStrip->setToolTip(source);
    if (views_.slideshowStrip)
        views_.slideshowStrip->setToolTip(slideshow);
}

void SelectionDetails::SelectPic(StripKind strip, int index) {
    const QStringList sources = sourceList_ ? sourceList_() : QStringList();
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
        showSlot(index, sources);
    // An empty slot, or a path too short to name a picture, shows nothing.
    if (selection_.SelectedPicturePath.size() > 4)
        showProperties();
    else
        clear();
}

void SelectionDetails::showSource(int index, const QStringList& sources) {
    selection_.SelectedPicturePath = sources.at(index);
    const QString name = PictureCaption(selection_.SelectedPicturePath);
    setCounter(views_.sourceCounter, QStringLiteral("%1 of %2").arg(index + 1).arg(sources.size()));
    setCounter(views_.slideshowCounter, QString::number(slideshow_.slides.size()));
    views_.picture->showSource(name);
    views_.sound->clearSlotPosition();
    setTips(name, QString());
    views_.exif->setHeading(QStringLiteral("Details of source picture"));
    const QString& path = selection_.SelectedPicturePath;
    const bool rotatable = path.right(3).toLower() == QLatin1String("jpg") && !IsPanorama(path) &&
                           QFileInfo(path).isFile();
    ApplySelectionEnables(states_, SelectionKind::SourcePicture, {false, rotatable});
    states_.EnableControl(QStringLiteral("lblCaption"));
}

void SelectionDetails::showSlot(int index, const QStringList& sources) {
    const Slide& slide = slideshow_.slides.at(index);
    selection_.SelectedPicturePath = slide.Name;
    const QString name = PictureCaption(slide.Name);
    setCounter(views_.slideshowCounter,
               QStringLiteral("%1 of %2").arg(index + 1).arg(slideshow_.slides.size()));
    setCounter(views_.sourceCounter, QString::number(sources.size()));

    const bool panorama = IsPanorama(slide.Name);
    const bool afterPanorama = index > 0 && IsPanorama(slideshow_.slides.at(index - 1).Name);
    const bool transitionFixed = index == 0 || afterPanorama;
    views_.picture->setCaption(name);
    views_.picture->showSlot(slide, panorama, transitionFixed);
    views_.sound->showSlotPosition(slide.Position);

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
    if (IsPanorama(path) || !QFileInfo(path).isFile()) {
        views_.exif->clearList();
        return;
    }
    views_.exif->showListing(ShowPictureProperties(path, dialogs_, locale_));
}

void SelectionDetails::clear() {
    views_.exif->setHeading(QString());
    views_.exif->clearList();
    views_.picture->showNothing();
    views_.sound->clearSlotPosition();
    ApplySelectionEnables(states_, SelectionKind::Nothing, {});
}
