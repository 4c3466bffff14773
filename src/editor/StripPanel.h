#pragma once

#include "StripGeometry.h"

#include <QWidget>

struct AppContext;
struct EditorSelection;
struct Slide;
struct Slideshow;
class ControlStates;
class QLabel;
class QProgressBar;
class QToolButton;
class SlideStripModel;
class SourceStripModel;
class PictureFileWatch;
class ThumbnailLoader;
class ThumbnailStrip;

enum class StripKind { Source, Slideshow };

// Trims the trailing empty slots of slides, then appends one empty slot per entry of the
// source list: the slideshow always offers room after its last picture. A slideshow
// left without any slot (no picture, no source list) gets StripColumns empty slots.
void PadSlides(QVector<Slide>& slides, int sourceEntries);

// The lower part of the main window: the slideshow strip above the source strip, the counter
// labels, the headings, the source folder's label, the progress display and the rotate
// button, laid out once from the screen width. Owns both strips, their models (the source
// list; the slideshow's slots are read in place) and the thumbnail loader they share.
class StripPanel : public QWidget {
    Q_OBJECT
public:
    StripPanel(AppContext& context, Slideshow& slideshow, EditorSelection& selection,
               ControlStates& controls, QWidget* parent = nullptr);
    ~StripPanel() override;

    const StripGeometry& geometry() const { return geometry_; }
    ThumbnailStrip* strip(StripKind kind) const;
    ThumbnailStrip* sourceStrip() const { return sourceStrip_; }
    ThumbnailStrip* slideshowStrip() const { return slideshowStrip_; }
    SourceStripModel& sourceModel() { return *sourceModel_; }
    SlideStripModel& slideModel() { return *slideModel_; }
    ThumbnailLoader& loader() { return *loader_; }
    // SourceList: the paths of the source strip, "" for empty entries.
    const QStringList& SourceList() const;
    QLabel* sourceLabel() const { return sourceLabel_; }
    QToolButton* rotateButton() const { return rotateButton_; }

    // Empties the strip's list. The slideshow keeps StripColumns empty slots; the source list
    // holds no entry until a folder is listed, and its strip shows StripColumns grey cells
    // all the same.
    void ClearStrip(StripKind kind);
    // Rebuilds every cell of the strip from its list and shows the first view's thumbnails as
    // they arrive, with the progress display; then selects column 0 (filled()).
    void FillStrip(StripKind kind);
    void setSourceList(const QStringList& paths);
    // PadSlides on the open slideshow, and the slideshow strip with it.
    void PadSlideshowStrip();

    // The counters after selecting column index of the strip ("k of n" above it, the total
    // above the other), after an insert or delete of a slot, and cleared.
    void showCounters(StripKind kind, int index);
    void showSlotEdited(int slot);
    void clearCounters();

    // The progress display: shown with a text and a range, moved, hidden.
    void showProgress(const QString& text, int maximum);
    void setProgress(int value, const QString& text);
    void hideProgress();

    // The picture at path changed on disk: every cell showing it and its cache entries are
    // made again.
    void invalidatePicture(const QString& path);
    PictureFileWatch& fileWatch() { return *watch_; }

signals:
    // A strip was filled and its column 0 is to be selected (the selection display's job).
    void filled(StripKind kind);

private:
    void buildControls();
    void placeControls();
    void fillProgressStep();

    AppContext& context_;
    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& controls_;
    StripGeometry geometry_;
    ThumbnailLoader* loader_ = nullptr;
    PictureFileWatch* watch_ = nullptr;
    SourceStripModel* sourceModel_ = nullptr;
    SlideStripModel* slideModel_ = nullptr;
    ThumbnailStrip* sourceStrip_ = nullptr;
    ThumbnailStrip* slideshowStrip_ = nullptr;
    QLabel* sourceCounter_ = nullptr;
    QLabel* slideCounter_ = nullptr;
    QLabel* sourceLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QToolButton* rotateButton_ = nullptr;
    QLabel* slideshowHeading_ = nullptr;
    QLabel* sourceHeading_ = nullptr;
    // The strip whose first view is being filled, while its progress shows.
    ThumbnailStrip* filling_ = nullptr;
};
