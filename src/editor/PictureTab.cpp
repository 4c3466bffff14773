/*
 * Builds the Picture tab's controls and keeps them in step with the slideshow in both directions.
 * The show calls set what the lists display for a slot, a source picture or nothing. The user's
 * choices, connected through activated, write into the slots found through the shared
 * EditorSelection and then call MarkSlideshowChanged. A slot's Zoom is comma-separated text: the
 * first part is the zoom time percent and the next two parts are the point, which preZoomChosen
 * keeps as they are.
 */
#include "PictureTab.h"

#include "ChoiceList.h"
#include "EditorChange.h"
#include "EditorSelection.h"
#include "document/SlideFields.h"
#include "document/Slideshow.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Index of 50% in the zoom time list: the resting value.
constexpr int RestingZoomIndex = 4;

// Nine entries, "10%" to "90%" in steps of 10, so RestingZoomIndex 4 is "50%".
QStringList ZoomTimeTexts() {
    QStringList texts;
    for (int percent = 10; percent <= 90; percent += 10)
        texts << QString::number(percent) + QLatin1Char('%');
    return texts;
}

constexpr int MaxColumnWidth = 620;

// A slide's display time as the list shows it. Recording writes times to the
// ten-thousandth of a second ("36.98409"); they are shown to the hundredth ("36.98 secs")
// and the slide keeps what was recorded. Texts that are not a plain decimal number are
// shown as they stand.
QString DisplayTimeText(const QString& time) {
    // An empty Time is the state of a slot never given a time, and the list shows it as its
    // Default entry.
    if (time.isEmpty())
        return QStringLiteral("Default");
    bool number = false;
    const double seconds = time.trimmed().toDouble(&number);
    const int point = time.indexOf(QLatin1Char('.'));
    // A number with two decimals or fewer is shown as written, so "5.5" becomes "5.5 secs".
    // "36.98409" has five digits after the point, so it goes through FormatHundredths.
    if (!number || point < 0 || time.size() - point - 1 <= 2)
        return time + QStringLiteral(" secs");
    return Text::FormatHundredths(seconds) + QStringLiteral(" secs");
}

} // namespace

ChoiceList* MakeChoiceList(const char* name, const QStringList& items, const QString& tip) {
    auto* box = new ChoiceList;
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setToolTip(tip);
    return box;
}

PictureTab::PictureTab(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
                       Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), slideshow_(slideshow), selection_(selection), states_(states),
      dialogs_(dialogs) {
    caption_ = new QLabel;
    caption_->setObjectName(QStringLiteral("lblCaption"));
    caption_->setFrameShape(QFrame::Box);
    caption_->setToolTip(tr("Filename of selected slide"));

    displayTime_ = MakeChoiceList("cmbDisplayTime",
                                  QStringList{QStringLiteral("Default")} + DisplayTimeTexts());
    transition_ =
        MakeChoiceList("cmbTrans", QStringList{QStringLiteral("Default")} + TransitionNames(),
                       tr("Transition for this slide"));
    preZoom_ = MakeChoiceList("cmbPreZoom", ZoomTimeTexts());
    zoomState_ = new QLabel;
    zoomState_->setObjectName(QStringLiteral("lblXY"));
    setZoom_ = new QPushButton(tr("Set Zoom"));
    setZoom_->setObjectName(QStringLiteral("btnSetZoom"));
    clearZoom_ = new QPushButton(tr("Clear Zoom"));
    clearZoom_->setObjectName(QStringLiteral("btnClearZoom"));

    auto* form = new QFormLayout;
    form->addRow(caption_);
    form->addRow(tr("Display time"), displayTime_);
    form->addRow(tr("Transition type"), transition_);
    form->addRow(tr("Zoom time"), preZoom_);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(zoomState_, 1);
    zoomRow->addWidget(setZoom_);
    zoomRow->addWidget(clearZoom_);
    form->addRow(zoomRow);
    // On a wide screen the controls keep a width that reads well instead of stretching
    // across it; the room left over stays on the right.
    auto* column = new QWidget;
    form->setContentsMargins(0, 0, 0, 0);
    column->setLayout(form);
    column->setMaximumWidth(MaxColumnWidth);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(column, 3);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();

    // activated is emitted only for a choice the user makes. The show calls that set these lists
    // therefore never write back into a slot.
    connect(displayTime_, qOverload<int>(&QComboBox::activated), this,
            &PictureTab::displayTimeChosen);
    connect(transition_, qOverload<int>(&QComboBox::activated), this,
            &PictureTab::transitionChosen);
    connect(preZoom_, qOverload<int>(&QComboBox::activated), this, &PictureTab::preZoomChosen);
    connect(clearZoom_, &QPushButton::clicked, this, &PictureTab::clearZoom);
    connect(setZoom_, &QPushButton::clicked, this, &PictureTab::setZoom);
    showNothing();
}

// Returns null when SelectedSlide is out of range, for example -1, or any slot of an empty
// slideshow. Otherwise the pointer points into slideshow_.slides.
Slide* PictureTab::selectedSlide() {
    const int slot = selection_.SelectedSlide;
    if (slot < 0 || slot >= slideshow_.slides.size())
        return nullptr;
    return &slideshow_.slides[slot];
}

void PictureTab::setCaption(const QString& caption) {
    caption_->setText(caption);
    caption_->setToolTip(caption);
}

void PictureTab::clearForNewSlideshow() {
    for (QLabel* label : {caption_, zoomState_}) {
        label->clear();
        label->setToolTip(QString());
    }
    transition_->showText(QStringLiteral("Default"));
    displayTime_->showText(QString());
    preZoom_->setCurrentIndex(RestingZoomIndex);
}

QString PictureTab::preZoomText() const {
    return preZoom_->shownText();
}

void PictureTab::showRestingZoom() {
    preZoom_->showText(preZoom_->itemText(RestingZoomIndex));
}

void PictureTab::showSlot(const Slide& slide, bool panorama, bool transitionFixed) {
    displayTime_->showText(DisplayTimeText(slide.Time));
    const ZoomSetting zoom = ReadZoom(slide.Zoom);
    if (panorama || !zoom.present || zoom.percent == 0)
        showRestingZoom();
    else
        preZoom_->showText(Text::FormatDecimal(zoom.percent) + QLatin1Char('%'));
    zoomState_->setText(!panorama && zoom.hasPoint() ? tr("Zoom in") : tr("No zoom"));
    if (transitionFixed)
        transition_->showText(TransitionName(TransitionKind::Cut));
    else
        transition_->showText(slide.Transition.isEmpty() ? QStringLiteral("Default")
                                                         : slide.Transition);
}

void PictureTab::showSource(const QString& caption) {
    setCaption(caption);
    displayTime_->showText(QString());
    showRestingZoom();
    transition_->showText(QStringLiteral("Default"));
    zoomState_->clear();
}

void PictureTab::showNothing() {
    setCaption(QString());
    displayTime_->showText(QString());
    preZoom_->showText(QString());
    transition_->showText(QStringLiteral("Default"));
    zoomState_->clear();
}

QList<Slide*> PictureTab::selectedSlides() {
    QList<Slide*> chosen;
    // Slots past the end of slides are skipped, so a multi-selection that outlived removed slots
    // edits only the slots still there.
    for (const int slot : selection_.editedSlots()) {
        if (slot >= 0 && slot < slideshow_.slides.size())
            chosen.append(&slideshow_.slides[slot]);
    }
    return chosen;
}

void PictureTab::displayTimeChosen(int index) {
    const QList<Slide*> chosen = selectedSlides();
    if (chosen.isEmpty())
        return;
    const QString text = displayTime_->itemText(index);
    // An empty entry or Default clears Time, which DisplayTimeText shows as Default again.
    // Otherwise the entry's last four characters are dropped, its leading number is read, and that
    // number is rounded half to even.
    const QString time =
        text.isEmpty() || Text::SameText(text, QStringLiteral("Default"))
            ? QString()
            : QString::number(Text::RoundHalfEven(Text::LeadingNumber(text.chopped(4))));
    // Every selected slot gets the same time, and one MarkSlideshowChanged covers them all.
    for (Slide* slide : chosen)
        slide->Time = time;
    MarkSlideshowChanged(slideshow_, states_);
}

void PictureTab::transitionChosen(int index) {
    const QList<Slide*> chosen = selectedSlides();
    if (chosen.isEmpty())
        return;
    const QString text = transition_->itemText(index);
    for (Slide* slide : chosen)
        slide->Transition = Text::SameText(text, QStringLiteral("default")) ? QString() : text;
    MarkSlideshowChanged(slideshow_, states_);
}

void PictureTab::preZoomChosen(int index) {
    // Unlike the time and the transition, the zoom time is written to the selected slot alone.
    Slide* slide = selectedSlide();
    if (!slide)
        return;
    const QStringList parts =
        slide->Zoom.isEmpty() ? QStringList() : slide->Zoom.split(QLatin1Char(','));
    // A zoom time needs a point to go with it. Without at least three parts the choice is refused
    // with a message, and the list returns to the resting 50%.
    if (parts.size() < 3) {
        dialogs_.message(QStringLiteral("Zoom position not yet set"));
        showRestingZoom();
        return;
    }
    const QString percent = preZoom_->itemText(index).chopped(1);
    // Only the percent is replaced: "50,120,80" with "30%" chosen becomes "30,120,80". Any parts
    // after the third are dropped.
    slide->Zoom = percent + QLatin1Char(',') + parts.at(1) + QLatin1Char(',') + parts.at(2);
    MarkSlideshowChanged(slideshow_, states_);
}

void PictureTab::clearZoom() {
    if (Slide* slide = selectedSlide())
        slide->Zoom.clear();
    zoomState_->setText(tr("No zoom"));
    showRestingZoom();
    // With no point left, the zoom time has nothing to apply to, so its list is disabled.
    states_.DisableControl(QStringLiteral("cmbPreZoom"));
    MarkSlideshowChanged(slideshow_, states_);
}

void PictureTab::setZoom() {
    // The slideshow is marked changed before the player is asked to mark the point, since that
    // edits the slot.
    MarkSlideshowChanged(slideshow_, states_);
    emit setZoomRequested(selection_.SelectedSlide);
}

void PictureTab::resetAllPictures() {
    const QString text =
        QStringLiteral("This will reset picture settings for ALL the slides in this slideshow");
    // Any answer but Ok leaves every slot as it was.
    if (dialogs_.message(text, QString(), Dialogs::Buttons::OkCancel, Dialogs::Icon::Information) !=
        Dialogs::Answer::Ok)
        return;
    for (Slide& slide : slideshow_.slides) {
        slide.Time.clear();
        slide.Zoom.clear();
        slide.Transition.clear();
    }
    // The controls are set directly to the values an emptied slot shows, since no showSlot call
    // follows.
    zoomState_->setText(tr("No zoom"));
    displayTime_->showText(QStringLiteral("Default"));
    showRestingZoom();
    transition_->showText(QStringLiteral("Default"));
    // A reset is an edit like any other: leaving without saving asks first.
    MarkSlideshowChanged(slideshow_, states_);
}
