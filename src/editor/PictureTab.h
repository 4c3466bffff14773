#pragma once

#include <QWidget>

class ControlStates;
class Dialogs;
class ChoiceList;
class QLabel;
class QPushButton;
struct EditorSelection;
struct Slide;
struct Slideshow;

// The "Picture" tab: the selected slot's display time, transition and zoom. Each choice
// writes one field of the slot at SelectedSlide (a display time or a transition: of every
// slot selected together) and marks the slideshow changed; the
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
    // A new, empty slideshow: no caption, zoom state or slot choices shown, and the zoom
    // time at rest.
    void clearForNewSlideshow();
    // The zoom time the list shows, as the player takes it for a show.
    QString preZoomText() const;

    // Asks, then empties Time, Zoom and Transition of every slot and marks the slideshow
    // changed.
    void resetAllPictures();

signals:
    // "Set Zoom": the player marks the zoom point of slot on the running show.
    void setZoomRequested(int slot);

private:
    Slide* selectedSlide();
    // The slots selected together (the selected slot alone when only it is).
    QList<Slide*> selectedSlides();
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
    ChoiceList* displayTime_;
    ChoiceList* transition_;
    ChoiceList* preZoom_;
    QLabel* zoomState_;
    QPushButton* setZoom_;
    QPushButton* clearZoom_;
};

// A choice list named name holding items.
ChoiceList* MakeChoiceList(const char* name, const QStringList& items, const QString& tip = {});
