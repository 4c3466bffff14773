#pragma once

#include <QWidget>

class ControlStates;
class Dialogs;
class QComboBox;
class QLabel;
class QPushButton;
struct EditorSelection;
struct Slide;
struct Slideshow;

// The "Picture" tab: the selected slot's display time, transition and zoom. Each choice
// writes one field of the slot at SelectedSlide and marks the slideshow changed; the
// selection routine fills the controls through the show calls.
class PictureTab : public QWidget {
    Q_OBJECT
public:
    PictureTab(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
               Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows a slot's fields. transitionFixed: the slot plays with a cut whatever its field
    // says (the first slot, or one after a panorama).
    void showSlot(const Slide& slide, bool panorama, bool transitionFixed);
    // A source picture: no time, the resting zoom time, the default transition.
    void showSource(const QString& caption);
    // Nothing selected, or an empty slot.
    void showNothing();
    void setCaption(const QString& caption);

    // Asks, then empties Time, Zoom and Transition of every slot. Like the other resets it
    // leaves the slideshow's changed flag alone.
    void resetAllPictures();

signals:
    // "Set Zoom": the player marks the zoom point of slot on the running show.
    void setZoomRequested(int slot);

private:
    Slide* selectedSlide();
    void displayTimeChosen(int index);
    void transitionChosen(int index);
    void preZoomChosen(int index);
    void clearZoom();
    void setZoom();
    void showRestingZoom();

    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& states_;
    Dialogs& dialogs_;
    QLabel* caption_;
    QComboBox* displayTime_;
    QComboBox* transition_;
    QComboBox* preZoom_;
    QLabel* zoomState_;
    QPushButton* setZoom_;
    QPushButton* clearZoom_;
};

// Shows text in a choice list: its item when it has one, otherwise the text alone.
void ShowChoiceText(QComboBox* box, const QString& text);
// A choice list that the user can only choose from, which can still show any text.
QComboBox* MakeChoiceList(const char* name, const QStringList& items, const QString& tip = {});
