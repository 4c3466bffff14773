#include "SlideshowHistory.h"

#include "platform/ControlStates.h"

#include <QUndoCommand>
#include <QWidget>
#include <algorithm>

namespace {

const char* const HistoryName = "slideshowHistory";
constexpr int ShowRunStepId = 1;

// The slots up to the last one that holds anything: empty slots at the end only pad the
// strip.
QVector<Slide> Trimmed(const QVector<Slide>& slides) {
    int end = int(slides.size());
    while (end > 0 && slides.at(end - 1) == Slide())
        --end;
    return slides.mid(0, end);
}

bool SameSlots(const QVector<Slide>& a, const QVector<Slide>& b) {
    return Trimmed(a) == Trimmed(b);
}

int FirstDifference(const QVector<Slide>& a, const QVector<Slide>& b) {
    const int common = int(std::min(a.size(), b.size()));
    for (int i = 0; i < common; ++i) {
        if (a.at(i) != b.at(i))
            return i;
    }
    return std::max(0, common - 1);
}

} // namespace

// One edit: the slots before and after it.
class SlotsStep : public QUndoCommand {
public:
    SlotsStep(SlideshowHistory& history, QVector<Slide> before, QVector<Slide> after, int run)
        : history_(history), before_(std::move(before)), after_(std::move(after)), run_(run) {}

    int id() const override { return run_ > 0 ? ShowRunStepId : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const SlotsStep*>(other);
        if (next->run_ != run_)
            return false;
        after_ = next->after_;
        return true;
    }
    void undo() override { history_.apply(before_, after_); }
    void redo() override {
        // The edit itself put the slots in place; only a redo after an undo applies them.
        if (pushed_)
            history_.apply(after_, before_);
        pushed_ = true;
    }

private:
    SlideshowHistory& history_;
    QVector<Slide> before_;
    QVector<Slide> after_;
    int run_;
    bool pushed_ = false;
};

SlideshowHistory::SlideshowHistory(Slideshow& slideshow, ControlStates& states, QWidget* window)
    : QObject(window), slideshow_(slideshow), states_(states) {
    setObjectName(QLatin1String(HistoryName));
    connect(&stack_, &QUndoStack::canUndoChanged, this, &SlideshowHistory::showEnables);
    connect(&stack_, &QUndoStack::canRedoChanged, this, &SlideshowHistory::showEnables);
    Reset();
}

SlideshowHistory::~SlideshowHistory() {
    // The stack empties itself on the way out; the window's controls may be gone by then.
    stack_.disconnect(this);
}

SlideshowHistory* SlideshowHistory::Of(const QObject* window) {
    if (window == nullptr)
        return nullptr;
    return window->findChild<SlideshowHistory*>(QLatin1String(HistoryName),
                                                Qt::FindDirectChildrenOnly);
}

void SlideshowHistory::Commit(const Slideshow& slideshow, Join join) {
    if (&slideshow != &slideshow_ || applying_)
        return;
    if (SameSlots(last_, slideshow_.slides)) {
        last_ = slideshow_.slides;
        return;
    }
    stack_.push(
        new SlotsStep(*this, last_, slideshow_.slides, join == Join::ShowRun ? showRun_ : 0));
    last_ = slideshow_.slides;
}

void SlideshowHistory::Reset() {
    stack_.clear();
    last_ = slideshow_.slides;
    saved_ = slideshow_;
    showEnables();
}

void SlideshowHistory::Saved() {
    last_ = slideshow_.slides;
    saved_ = slideshow_;
    stack_.setClean();
}

void SlideshowHistory::Undo() {
    // An edit not yet committed (none should be) is kept as a step first, so that undo
    // takes back the latest edit and nothing is lost.
    Commit(slideshow_);
    stack_.undo();
}

void SlideshowHistory::Redo() {
    stack_.redo();
}

bool SlideshowHistory::atSavedState() const {
    return SameSlots(slideshow_.slides, saved_.slides) &&
           slideshow_.SoundFile == saved_.SoundFile &&
           slideshow_.defaultDisplayTimeIndex == saved_.defaultDisplayTimeIndex &&
           slideshow_.fadeRate == saved_.fadeRate && slideshow_.wipeRate == saved_.wipeRate &&
           slideshow_.zoomSpeed == saved_.zoomSpeed && slideshow_.zoomScreen == saved_.zoomScreen &&
           slideshow_.otherShowLines == saved_.otherShowLines &&
           slideshow_.ExportedSlideshow == saved_.ExportedSlideshow;
}

void SlideshowHistory::apply(const QVector<Slide>& slides, const QVector<Slide>& other) {
    applying_ = true;
    slideshow_.slides = slides;
    slideshow_.padToStripColumns();
    last_ = slideshow_.slides;
    // Back as it was saved: leaving asks nothing. "Save slideshow" stays as it is, enabled
    // like after an open.
    slideshow_.SlideshowChanged = !atSavedState();
    if (slideshow_.SlideshowChanged && !slideshow_.ExportedSlideshow)
        states_.EnableControl(QStringLiteral("menuSaveslideshow"));
    emit restored(FirstDifference(slideshow_.slides, other));
    applying_ = false;
}

void SlideshowHistory::showEnables() {
    if (stack_.canUndo())
        states_.EnableControl(QStringLiteral("menuUndo"));
    else
        states_.DisableControl(QStringLiteral("menuUndo"));
    if (stack_.canRedo())
        states_.EnableControl(QStringLiteral("menuRedo"));
    else
        states_.DisableControl(QStringLiteral("menuRedo"));
}
