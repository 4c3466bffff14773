/*
 * Keeps the Settings tab in step with the open Slideshow and the program's AppContext. The
 * constructor wires each control so that a user's change is written at once into the slideshow or
 * the context, and the upright toggle also reaches the thumbnail loader. loadStored and
 * showDefaults put stored values on the controls, showSlideshowValues shows an opened slideshow's
 * values, fillNewSlideshow copies the controls into a new slideshow, and storeAtShutdown reads the
 * controls back to store them.
 */
#include "SettingsBinding.h"

#include "SettingsTab.h"
#include "ThumbnailLoader.h"
#include "document/Slideshow.h"
#include "platform/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

SettingsBinding::SettingsBinding(SettingsTab& tab, Slideshow& slideshow, AppContext& context,
                                 ThumbnailLoader& loader, QObject* parent)
    : QObject(parent), tab_(tab), slideshow_(slideshow), context_(context), loader_(loader) {
    // The slideshow-wide controls write straight into the open slideshow.
    connect(tab_.displayTimeDefault(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                // A combo reports -1 when it has no current item; that is not stored as the
                // slideshow's index.
                if (index >= 0)
                    slideshow_.defaultDisplayTimeIndex = index;
            });
    connect(tab_.fadeRate(), &QSlider::valueChanged, this,
            [this](int value) { slideshow_.fadeRate = value; });
    connect(tab_.wipeRate(), &QSlider::valueChanged, this,
            [this](int value) { slideshow_.wipeRate = value; });
    connect(tab_.zoomSpeed(), &QSlider::valueChanged, this,
            [this](int value) { slideshow_.zoomSpeed = value; });
    connect(&tab_, &SettingsTab::panRateChanged, this,
            [this](int value) { context_.panRate = value; });
    connect(&tab_, &SettingsTab::uprightChanged, this, [this](bool upright) {
        context_.upright = upright;
        loader_.setUpright(upright);
    });
}

void SettingsBinding::loadStored() {
    const SettingsTable& stored = context_.storedSettings;
    // Set on every start whatever was stored, since Fill screen is not among the settings kept
    // between runs.
    tab_.fillScreen()->setChecked(true);
    context_.pictureFolder = stored.text(Setting::PictureFolder);
    context_.slideshowFolder = stored.text(Setting::SlideshowFolder);
    tab_.upright()->setChecked(stored.flag(Setting::Upright));
    // toggled fires only when the check state changes, so context and loader are set here from the
    // box even when the stored flag equals the box's starting state.
    context_.upright = tab_.upright()->isChecked();
    loader_.setUpright(context_.upright);
}

void SettingsBinding::showDefaults() {
    const SettingsTable& stored = context_.storedSettings;
    // The context is set directly because setValue emits panRateChanged only for a changed value;
    // an unchanged slider would leave the context unset.
    context_.panRate = stored.number(Setting::PanRate);
    tab_.panRate()->setValue(context_.panRate);
    // These setters are not blocked, so a changed value also reaches the open slideshow through
    // the constructor's connections.
    tab_.fadeRate()->setValue(stored.number(Setting::FadeRate));
    tab_.wipeRate()->setValue(stored.number(Setting::WipeRate));
    tab_.zoomSpeed()->setValue(stored.number(Setting::ZoomSpeed));
    tab_.displayTimeDefault()->setCurrentIndex(DefaultDisplayTimeIndex);
    tab_.transition()->setCurrentIndex(DefaultTransitionIndex);
}

void SettingsBinding::showSlideshowValues() {
    // The blockers last until the method returns, so the values the controls end up showing are
    // not written back into the slideshow.
    const QSignalBlocker time(tab_.displayTimeDefault());
    const QSignalBlocker fade(tab_.fadeRate());
    const QSignalBlocker wipe(tab_.wipeRate());
    const QSignalBlocker zoom(tab_.zoomSpeed());
    tab_.displayTimeDefault()->setCurrentIndex(slideshow_.defaultDisplayTimeIndex);
    tab_.fadeRate()->setValue(slideshow_.fadeRate);
    tab_.wipeRate()->setValue(slideshow_.wipeRate);
    tab_.zoomSpeed()->setValue(slideshow_.zoomSpeed);
}

void SettingsBinding::fillNewSlideshow() {
    // Read from the controls rather than left to the signals, which fire only on change; otherwise
    // the new slideshow could keep its own fields.
    slideshow_.defaultDisplayTimeIndex = tab_.displayTimeDefault()->currentIndex();
    slideshow_.fadeRate = tab_.fadeRate()->value();
    slideshow_.wipeRate = tab_.wipeRate()->value();
    slideshow_.zoomSpeed = tab_.zoomSpeed()->value();
}

bool SettingsBinding::fillScreen() const {
    return tab_.fillScreen()->isChecked();
}

QString SettingsBinding::defaultTransition() const {
    return tab_.transition()->currentText();
}

void SettingsBinding::storeAtShutdown() {
    KeptSettings kept;
    kept.slideshowFolder = context_.slideshowFolder;
    kept.pictureFolder = context_.pictureFolder;
    // The speeds come from the sliders, while the folders come from the context, which loadStored
    // filled.
    kept.panRate = tab_.panRate()->value();
    kept.zoomSpeed = tab_.zoomSpeed()->value();
    kept.fadeRate = tab_.fadeRate()->value();
    kept.wipeRate = tab_.wipeRate()->value();
    kept.upright = tab_.upright()->isChecked();
    context_.storedSettings.writeKept(context_.settings, kept);
}
