#pragma once

#include "document/Slideshow.h"

#include <QObject>
#include <QUndoStack>
#include <QVector>

class ControlStates;
class QWidget;

// The undo history of the open slideshow's slots. Every edit of the slideshow ends in
// MarkSlideshowChanged, which hands the slideshow to Commit: the slots as they stood after
// the previous edit and as they stand now become one step, so an edit needs no undo code of
// its own. Undo and Redo put a step's slots back, mark the slideshow changed, or unchanged
// when it is back as it was last opened or saved, and emit restored() for the strips and
// the details to follow.
//
// The history is a child of the main window; MarkSlideshowChanged finds it through the
// window of the control states it is given. Only the window's own slideshow is recorded.
class SlideshowHistory : public QObject {
    Q_OBJECT
public:
    // How an edit joins the history: a step of its own, or one step with the previous
    // edits of the same show (a show in record mode writes every slide it passes).
    enum class Join { Own, ShowRun };

    SlideshowHistory(Slideshow& slideshow, ControlStates& states, QWidget* window);
    ~SlideshowHistory() override;

    // The history kept for window's slideshow; nullptr when it keeps none.
    static SlideshowHistory* Of(const QObject* window);

    QUndoStack& stack() { return stack_; }

    // Records the slots of slideshow, if they changed since the last step, as one step.
    // Another slideshow (a copy) and slots that differ only in empty slots at the end are
    // not recorded.
    void Commit(const Slideshow& slideshow, Join join = Join::Own);
    // A show starts: its edits, committed with Join::ShowRun, become one step.
    void StartShowRun() { ++showRun_; }
    // The slideshow was opened, made new or emptied: no steps, and the slots as they stand
    // are the saved ones.
    void Reset();
    // The slideshow was written: undoing back to here leaves it unchanged.
    void Saved();

    void Undo();
    void Redo();

signals:
    // Undo or Redo replaced the slots; firstChanged is the first slot that differs (or the
    // last slot when only the number of slots changed).
    void restored(int firstChanged);

private:
    friend class SlotsStep;
    void apply(const QVector<Slide>& slides, const QVector<Slide>& other);
    bool atSavedState() const;
    void showEnables();

    Slideshow& slideshow_;
    ControlStates& states_;
    QUndoStack stack_;
    QVector<Slide> last_;
    Slideshow saved_;
    int showRun_ = 0;
    bool applying_ = false;
};
