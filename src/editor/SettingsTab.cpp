/*
 * Builds the Settings tab's widgets and layout in its constructor: a defaults group on the left
 * with the display time and transition combos, three speed sliders and two check boxes, and a
 * right column with the pan-rate slider and two reset buttons. The object names set here are the
 * names that the command code hands to ControlStates, such as slFadeRate. Only the pan-rate slider
 * and the upright box are forwarded as the tab's own signals; the other controls are reached
 * through the getters.
 */
#include "SettingsTab.h"

#include "document/SlideFields.h"
#include "document/Slideshow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Caps in pixels for the two columns; together they keep the controls from stretching across a
// wide window.
constexpr int MaxDefaultsWidth = 620;
constexpr int MaxRightColumnWidth = 420;

QSlider* MakeSlider(const char* name, int maximum, int value, const QString& tip) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QLatin1String(name));
    // The range starts at 1, so no slider can reach 0; single and page steps of 1 make each key
    // press or groove click move one tick.
    slider->setRange(1, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(value);
    slider->setToolTip(tip);
    return slider;
}

} // namespace

SettingsTab::SettingsTab(QWidget* parent) : QWidget(parent) {
    displayTimeDefault_ = new QComboBox;
    displayTimeDefault_->setObjectName(QStringLiteral("cmbDisplayTimeDefault"));
    displayTimeDefault_->setToolTip(tr("Default display time"));
    // Selected before any binding is connected, so this first choice writes nothing into a
    // slideshow.
    displayTimeDefault_->addItems(DisplayTimeTexts());
    displayTimeDefault_->setCurrentIndex(DefaultDisplayTimeIndex);

    transition_ = new QComboBox;
    transition_->setObjectName(QStringLiteral("cmbTransition"));
    transition_->setToolTip(tr("Default transition type"));
    transition_->addItems(TransitionNames());

    fadeRate_ = MakeSlider("slFadeRate", 20, DefaultFadeRate, tr("Fade rate"));
    wipeRate_ = MakeSlider("slWipeRate", 20, DefaultWipeRate, tr("Wipe rate"));
    zoomSpeed_ = MakeSlider("slZoomSpeed", 20, DefaultZoomSpeed, tr("Zoom speed"));
    // Pan rate runs to 30 rather than 20; its starting 9 is replaced by the stored rate once
    // showDefaults runs.
    panRate_ = MakeSlider("slPanRate", 30, 9, tr("Panorama scroll speed"));
    // Forwarded as the tab's own signal, which SettingsBinding connects to write the program's pan
    // rate.
    connect(panRate_, &QSlider::valueChanged, this, &SettingsTab::panRateChanged);

    fillScreen_ = new QCheckBox(tr("Fill screen"));
    fillScreen_->setObjectName(QStringLiteral("ckFillScreen"));
    fillScreen_->setToolTip(tr("Cotrols picture aspect ratio"));
    fillScreen_->setChecked(true);

    upright_ = new QCheckBox(tr("Show pictures upright"));
    upright_->setObjectName(QStringLiteral("ckUpright"));
    upright_->setToolTip(tr("Turn photos as the camera recorded how it was held"));
    // Starts checked; loadStored then sets the stored flag, and uprightChanged fires only if that
    // changes the state.
    upright_->setChecked(true);
    connect(upright_, &QCheckBox::toggled, this, &SettingsTab::uprightChanged);

    auto* defaults = new QGroupBox(tr("Picture defaults"));
    auto* form = new QFormLayout(defaults);
    form->addRow(tr("Display time (secs)"), displayTimeDefault_);
    form->addRow(tr("Transition type"), transition_);
    form->addRow(tr("Fade rate"), fadeRate_);
    form->addRow(tr("Wipe rate"), wipeRate_);
    form->addRow(tr("Zoom speed"), zoomSpeed_);
    // The two check boxes share a row, so that the tab needs no scroll bar at 800 x 600.
    auto* checks = new QHBoxLayout;
    checks->addWidget(fillScreen_);
    checks->addWidget(upright_);
    checks->addStretch();
    // An empty label puts the row in the field column, so the check boxes line up under the
    // controls above.
    form->addRow(QString(), checks);

    // The reset buttons, each with its label beside it.
    auto makeReset = [](const char* name, const QString& tip, const char* labelName,
                        const QString& caption, QFormLayout* into) {
        auto* button = new QPushButton(tr("Reset"));
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        auto* label = new QLabel(caption);
        label->setObjectName(QLatin1String(labelName));
        // The caption takes the label column and the button the field column; the button is
        // returned for the getter.
        into->addRow(label, button);
        return button;
    };
    auto* resets = new QFormLayout;
    resetPictures_ = makeReset("btnResetPix", tr("Reset picture settings for all slides"),
                               "LabelReset", tr("Pictures Reset All"), resets);
    resetSounds_ = makeReset("btnResetSound", tr("Reset sound settings for all slides"),
                             "lb2SoundReset", tr("Sound Reset All"), resets);

    auto* pan = new QGroupBox(tr("Panorama scroll speed"));
    auto* panLayout = new QVBoxLayout(pan);
    panLayout->addWidget(panRate_);
    panLayout->addStretch();
    auto* rightColumn = new QWidget;
    auto* right = new QVBoxLayout(rightColumn);
    // Zero margins, so the nested column adds no inset beyond the tab layout's own.
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(pan);
    right->addLayout(resets);
    right->addStretch();

    // On a wide screen the controls keep a width that reads well instead of stretching
    // across it; the room left over stays on the right.
    defaults->setMaximumWidth(MaxDefaultsWidth);
    rightColumn->setMaximumWidth(MaxRightColumnWidth);
    auto* layout = new QHBoxLayout(this);
    // Extra width is split 2 to 1 until the caps are reached, then the final stretch takes the
    // rest: in a 1500-pixel window the columns stop at 620 and 420, and about 460 pixels, less
    // spacing, stay empty on the right.
    layout->addWidget(defaults, 2);
    layout->addWidget(rightColumn, 1);
    layout->addStretch(0);
}
