/*
 * Builds and lays out the editor's strip area: the slideshow strip above the source strip, each
 * with its counter and heading. It also holds a shared progress bar and label, and the rotate
 * button. One ThumbnailLoader draws the cells of both strips. Their lists come from a
 * SourceStripModel and from a SlideStripModel that reads the slideshow's slots in place. FillStrip
 * starts a fill whose progress is recounted on every cellChanged until the first screen of cells
 * is done. Pictures the loader finishes are watched, and a change on disk sends their path back to
 * the loader.
 */
#include "StripPanel.h"

#include "EditorSelection.h"
#include "PictureFileWatch.h"
#include "RotateIcon.h"
#include "StripModel.h"
#include "ThumbnailLoader.h"
#include "ThumbnailStrip.h"
#include "document/Slideshow.h"
#include "platform/AppContext.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/Text.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

// Label heights and the design widths, in twips.
constexpr int LabelHeight = 255;
constexpr int CounterWidth = 1095;
constexpr int HeadingLeft = 1320;
constexpr int SlideshowHeadingWidth = 840;
constexpr int ProgressBarWidth = 4215;
constexpr int ProgressLabelWidth = 2175;
constexpr int SourceLabelWidth = 3735;
constexpr int SourceHeadingWidth = 1095;
constexpr int RotateSide = 320;

int ScreenWidthTwips(const AppContext& context) {
    // A positive width from screenMetrics wins; otherwise the screen's pixel width is converted at
    // TwipsPerPixel.
    if (context.screenMetrics.widthTwips > 0)
        return context.screenMetrics.widthTwips;
    return context.screen.size().width() * TwipsPerPixel;
}

QLabel* BoxLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Box);
    // autoFillBackground makes the label paint the white Window colour set below instead of
    // letting its parent show through.
    label->setAutoFillBackground(true);
    label->setIndent(3);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    return label;
}

QLabel* Heading(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    return label;
}

} // namespace

// Slots [A, B, "", ""] with 5 source entries become [A, B], then A, B and 5 empty slots, 7 in all;
// a negative count adds nothing.
void PadSlides(QVector<Slide>& slides, int sourceEntries) {
    while (!slides.isEmpty() && slides.constLast().Name.isEmpty())
        slides.removeLast();
    slides.resize(slides.size() + std::max(0, sourceEntries));
    // Without pictures and without a source list there would be no slot left to drop onto.
    if (slides.isEmpty())
        slides.resize(StripColumns);
}

StripPanel::StripPanel(AppContext& context, Slideshow& slideshow, EditorSelection& selection,
                       ControlStates& controls, QWidget* parent)
    : QWidget(parent), context_(context), slideshow_(slideshow), selection_(selection),
      controls_(controls), geometry_(StripGeometry::ForScreenWidth(ScreenWidthTwips(context))) {
    // The loader is made before buildControls because both strips draw through it, with the
    // thumbnail side from geometry_.
    loader_ =
        new ThumbnailLoader(context.programFolder, geometry_.thumbSize, ThumbnailCache(), this);
    loader_->setUpright(context.upright);
    sourceModel_ = new SourceStripModel(this);
    slideModel_ = new SlideStripModel(slideshow_.slides, this);
    buildControls();
    // placeControls follows buildControls, as it measures the heading texts and places every
    // widget made there.
    placeControls();
    connect(loader_, &ThumbnailLoader::failed, this,
            [this](const QString& message) { context_.dialogs.message(message); });
    // A picture whose cell was made is watched: deleted or changed on disk, its cell is made
    // again from the file as it then is.
    watch_ = new PictureFileWatch(this);
    // Every path the loader delivers a picture for is added to the watch.
    connect(loader_, &ThumbnailLoader::ready, watch_,
            [this](quint64, const QString& path, const QImage&) { watch_->add(path); });
    connect(watch_, &PictureFileWatch::pictureChanged, this, &StripPanel::invalidatePicture);
}

StripPanel::~StripPanel() = default;

void StripPanel::buildControls() {
    // The object names include "lblProgress", "lblSource" and "btnRotate", the same names passed
    // to ControlStates in this panel and in SourceFolder.
    slideCounter_ = BoxLabel("lblGrid2", this);
    slideshowHeading_ = Heading("Label3", tr("Slideshow"), this);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    progressLabel_ = BoxLabel("lblProgress", this);
    progressLabel_->hide();

    slideshowStrip_ = new ThumbnailStrip(*slideModel_, *loader_, geometry_.cellPixels, this);
    slideshowStrip_->setObjectName(QStringLiteral("MSHFlexGrid2"));
    slideshowStrip_->setToolTip(tr("Slides to be shown"));
    // Slots accept drops and can be reordered; the source strip only starts drags.
    slideshowStrip_->setDropTarget(true);
    slideshowStrip_->setReorderable(true);
    // The slideshow strip's highlight shows only while it has the focus until it first gets
    // it; from then on it shows always, until the source strip takes the focus.
    slideshowStrip_->setHighlightAlways(false);

    sourceCounter_ = BoxLabel("lblGrid1", this);
    sourceLabel_ = BoxLabel("lblSource", this);
    sourceLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sourceHeading_ = Heading("Label1", tr("Source folder"), this);
    rotateButton_ = new QToolButton(this);
    rotateButton_->setObjectName(QStringLiteral("btnRotate"));
    rotateButton_->setToolTip(tr("Rotate picture"));
    rotateButton_->setIcon(RotateIcon(rotateButton_->palette()));
    rotateButton_->setAutoRaise(false);

    sourceStrip_ = new ThumbnailStrip(*sourceModel_, *loader_, geometry_.cellPixels, this);
    sourceStrip_->setObjectName(QStringLiteral("MSHFlexGrid1"));
    sourceStrip_->setToolTip(tr("Slides in current folder"));
    sourceStrip_->setDragSource(true);

    connect(slideshowStrip_, &ThumbnailStrip::focusReceived, this,
            [this] { slideshowStrip_->setHighlightAlways(true); });
    connect(sourceStrip_, &ThumbnailStrip::focusReceived, this,
            [this] { slideshowStrip_->setHighlightAlways(false); });
    // A finished cell in either strip recounts the fill progress; fillProgressStep returns at once
    // when no fill is tracked.
    for (StripModel* model :
         {static_cast<StripModel*>(sourceModel_), static_cast<StripModel*>(slideModel_)})
        connect(model, &StripModel::cellChanged, this, [this] { fillProgressStep(); });
}

void StripPanel::placeControls() {
    // Everything is placed in twips from the top of the slideshow's counter, as the window's
    // design gives it, then converted to pixels. Labels are at least as high as their text.
    const int labelPx = std::max(TwipsToPixels(LabelHeight), fontMetrics().height() + 4);
    // The label height converted back to twips, so the twip arithmetic below uses the grown
    // height.
    const double label = labelPx * double(TwipsPerPixel);
    const double stripHeight = geometry_.stripHeight;
    const double slideTop = label + 5;
    // Below the slideshow strip there is room for a label row plus 80 twips; the source counter
    // row sits 20 twips above the source strip.
    const double sourceTop = slideTop + stripHeight + label + 80;
    const double sourceCounterTop = sourceTop - label - 20;
    const int stripWidthPx = TwipsToPixels(geometry_.stripWidth);
    const int stripHeightPx = TwipsToPixels(stripHeight);
    // Counters wide enough for the largest folders ("10000 of 10000").
    const int counterPx =
        std::max(TwipsToPixels(CounterWidth),
                 fontMetrics().horizontalAdvance(QStringLiteral("00000 of 00000")) + 8);
    const double counter = counterPx * double(TwipsPerPixel);
    // At least the design value 1320, or 105 twips past the counter's right edge: with the design
    // counter width 1095, 120 + 1095 + 105 is exactly 1320, so only a wider counter moves the
    // headings right.
    const double headingLeft = std::max<double>(HeadingLeft, 120 + counter + 105);

    // Each edge and length is rounded to pixels on its own, halves going to even.
    auto place = [](QWidget* widget, double left, double top, double width, double height) {
        widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                            TwipsToPixels(height));
    };
    // Headings at least as wide as their text in the font in use.
    auto textWidth = [this](const QLabel* heading, int designWidth) {
        return std::max<double>(designWidth,
                                (fontMetrics().horizontalAdvance(heading->text()) + 4) *
                                    double(TwipsPerPixel));
    };
    const double slideshowHeadingWidth = textWidth(slideshowHeading_, SlideshowHeadingWidth);
    const double sourceHeadingWidth = textWidth(sourceHeading_, SourceHeadingWidth);
    place(slideCounter_, 120, 0, counter, label);
    place(slideshowHeading_, headingLeft, 40, slideshowHeadingWidth, label);
    // The bar follows the slideshow heading after a 20 twip gap, and its label follows the bar
    // after 10 twips.
    const double barLeft = headingLeft + slideshowHeadingWidth + 20;
    place(progressBar_, barLeft, 0, ProgressBarWidth, label);
    place(progressLabel_, barLeft + ProgressBarWidth + 10, 0, ProgressLabelWidth, label);
    // Both strips start 50 twips from the left and share the width and height from geometry_.
    slideshowStrip_->setGeometry(TwipsToPixels(50), TwipsToPixels(slideTop), stripWidthPx,
                                 stripHeightPx);

    place(sourceCounter_, 120, sourceCounterTop, counter, label);
    place(sourceLabel_, headingLeft, sourceCounterTop, SourceLabelWidth, label);
    const double sourceHeadingLeft = headingLeft + SourceLabelWidth + 20;
    place(sourceHeading_, sourceHeadingLeft, sourceCounterTop, sourceHeadingWidth, label);
    const double rotateLeft = sourceHeadingLeft + sourceHeadingWidth + 20;
    // The rotate button is square, at least RotateSide or the label height plus 4 pixels, and
    // raised 35 twips above its row.
    const int rotatePx = std::max(TwipsToPixels(RotateSide), labelPx + 4);
    rotateButton_->setGeometry(TwipsToPixels(rotateLeft), TwipsToPixels(sourceCounterTop - 35),
                               rotatePx, rotatePx);
    sourceStrip_->setGeometry(TwipsToPixels(50), TwipsToPixels(sourceTop), stripWidthPx,
                              stripHeightPx);

    // The panel is exactly as high as the bottom of the source strip and never narrower than the
    // strips.
    const int height = TwipsToPixels(sourceTop) + stripHeightPx;
    setFixedHeight(height);
    setMinimumWidth(TwipsToPixels(50) + stripWidthPx);
}

ThumbnailStrip* StripPanel::strip(StripKind kind) const {
    // Any kind other than Source means the slideshow strip.
    return kind == StripKind::Source ? sourceStrip_ : slideshowStrip_;
}

const QStringList& StripPanel::SourceList() const {
    return sourceModel_->sourceList();
}

void StripPanel::setSourceList(const QStringList& paths) {
    sourceModel_->setSourceList(paths);
}

void StripPanel::ClearStrip(StripKind kind) {
    if (kind == StripKind::Source) {
        sourceModel_->setSourceList(QStringList());
        sourceLabel_->clear();
        sourceLabel_->setToolTip(QString());
    } else {
        // The slideshow becomes StripColumns empty slots; reset rather than refresh, since the
        // whole list was replaced.
        slideshow_.slides = QVector<Slide>(StripColumns);
        slideModel_->reset();
    }
    // Either strip goes back to its first column.
    strip(kind)->scrollToColumn(0);
    strip(kind)->setCurrentColumn(0);
}

void StripPanel::FillStrip(StripKind kind) {
    ThumbnailStrip* filled = strip(kind);
    // reset makes every cell again and counts up the model's generation.
    filled->model().reset();
    filled->scrollToColumn(0);
    filled->setCurrentColumn(0);
    filling_ = filled;
    // filling_ marks the strip whose progress fillProgressStep reports; the bar counts only the
    // first StripColumns columns.
    progressBar_->setRange(0, std::min(filled->model().count(), StripColumns));
    progressBar_->setValue(0);
    progressBar_->show();
    progressLabel_->show();
    controls_.EnableControl(QStringLiteral("lblProgress"));
    // Counting at once lets a fill whose first columns are already done, all empty say, hide the
    // bar right away.
    fillProgressStep();
    controls_.EnableControl(QStringLiteral("menuEdit"));
    if (kind == StripKind::Source)
        sourceStrip_->setFocus();
    emit this->filled(kind);
}

void StripPanel::fillProgressStep() {
    if (!filling_)
        return;
    StripModel& model = filling_->model();
    const int n = model.count();
    const int first = std::min(n, StripColumns);
    int done = 0;
    // A column is done when it has no path or its picture is made. With three pictures padded by
    // empty entries, the padding counts at once, so the bar starts at StripColumns minus 3.
    for (int column = 0; column < first; ++column) {
        if (model.path(column).isEmpty() || !model.cell(column).picture.isNull())
            ++done;
    }
    progressBar_->setValue(done);
    // The label counts done against all n entries, while the bar ends at the first screen.
    progressLabel_->setText(QStringLiteral("%1 files of %2 loaded").arg(done).arg(n));
    // Once the first screen is done, the fill is no longer tracked and the progress widgets are
    // hidden; an empty list, with first 0, ends here at once.
    if (done >= first) {
        filling_ = nullptr;
        hideProgress();
    }
}

void StripPanel::PadSlideshowStrip() {
    // Trailing empty slots give way to one empty slot per source entry; refresh keeps the cells of
    // slots whose path stayed.
    PadSlides(slideshow_.slides, int(SourceList().size()));
    slideModel_->refresh();
}

void StripPanel::showCounters(StripKind kind, int index) {
    const int sources = int(SourceList().size());
    const int slotCount = int(slideshow_.slides.size());
    // The strip being selected in shows "k of total" with a 1-based k; the other counter shows
    // only its total.
    if (kind == StripKind::Source) {
        sourceCounter_->setText(CounterText(index + 1, sources));
        slideCounter_->setText(QString::number(slotCount));
    } else {
        slideCounter_->setText(CounterText(index + 1, slotCount));
        sourceCounter_->setText(QString::number(sources));
    }
}

void StripPanel::showSlotEdited(int slot) {
    // After a slot edit the source counter is blank and the slideshow counter names the slot.
    sourceCounter_->clear();
    slideCounter_->setText(CounterText(slot + 1, int(slideshow_.slides.size())));
}

void StripPanel::clearCounters() {
    sourceCounter_->clear();
    slideCounter_->clear();
}

void StripPanel::showProgress(const QString& text, int maximum) {
    // A negative maximum becomes 0, and a range of 0 to 0 makes QProgressBar show a busy
    // indicator.
    progressBar_->setRange(0, std::max(0, maximum));
    progressBar_->setValue(0);
    progressLabel_->setText(text);
    progressBar_->show();
    progressLabel_->show();
    controls_.EnableControl(QStringLiteral("lblProgress"));
}

void StripPanel::setProgress(int value, const QString& text) {
    progressBar_->setValue(value);
    // A null text leaves the label as it is; an empty but non-null text clears it.
    if (!text.isNull())
        progressLabel_->setText(text);
    // Saving runs without returning to the event loop: show each step at once.
    progressBar_->repaint();
    progressLabel_->repaint();
}

void StripPanel::hideProgress() {
    progressBar_->hide();
    // The value goes back to 0, so the next showing starts from the beginning.
    progressBar_->setValue(0);
    progressLabel_->clear();
    progressLabel_->hide();
    controls_.DisableControl(QStringLiteral("lblProgress"));
}

void StripPanel::invalidatePicture(const QString& path) {
    loader_->invalidatePicture(path);
}
