#include "SlideListEdits.h"

#include <algorithm>

namespace {

Slide PictureSlide(const QString& path) {
    Slide slide;
    slide.Name = path;
    return slide;
}

} // namespace

bool SlideListEdits::DropPicture(int slot, const QString& path) {
    if (slot < 0 || slot >= slideshow_.slides.size())
        return false;
    slideshow_.slides[slot] = PictureSlide(path);
    markChanged();
    return true;
}

int SlideListEdits::AppendPicture(const QString& path) {
    QVector<Slide>& slides = slideshow_.slides;
    const int target = slideshow_.lastFilledSlot() + 1;
    if (target == slides.size())
        slides.append(PictureSlide(path));
    else
        slides[target] = PictureSlide(path);
    markChanged();
    return target;
}

int SlideListEdits::PlacePictures(int slot, const QStringList& paths) {
    QVector<Slide>& slides = slideshow_.slides;
    if (slot < 0 || slot >= slides.size() || paths.isEmpty())
        return 0;
    slides[slot] = PictureSlide(paths.first());
    // Rebuilt in one pass, so a drop of thousands of files stays linear in time.
    QVector<Slide> placed;
    placed.reserve(slides.size() + paths.size() - 1);
    placed.append(slides.mid(0, slot + 1));
    for (int i = 1; i < paths.size(); ++i)
        placed.append(PictureSlide(paths.at(i)));
    placed.append(slides.mid(slot + 1));
    slides = std::move(placed);
    markChanged();
    return int(paths.size()) - 1;
}

bool SlideListEdits::InsertSlot(int s) {
    QVector<Slide>& slides = slideshow_.slides;
    if (s < 0 || s > slides.size())
        return false;
    slides.insert(s, Slide());
    markChanged();
    return true;
}

SlideListEdits::Deletion SlideListEdits::DeleteSlot(int s) {
    QVector<Slide>& slides = slideshow_.slides;
    Deletion deletion;
    deletion.selectedSlide = s;
    if (s < 0 || s >= slides.size())
        return deletion;
    deletion.removed = true;
    deletion.removedPath = slides.at(s).Name;
    deletion.stripShrank = slides.size() > StripColumns;
    slides.removeAt(s);
    slideshow_.padToStripColumns();
    // The slot before the removed one is checked, not the one that moved into its place.
    if (s > 0 && (slides.at(s - 1).isEmpty() || s >= slides.size()))
        deletion.selectedSlide = s - 1;
    markChanged();
    return deletion;
}

int SlideListEdits::AddAll(const QStringList& sourceList) {
    if (std::all_of(sourceList.cbegin(), sourceList.cend(),
                    [](const QString& path) { return path.isEmpty(); }))
        return -1;
    QVector<Slide>& slides = slideshow_.slides;
    slides.resize(slideshow_.lastFilledSlot() + 1);
    const int first = int(slides.size());
    slides.reserve(first + sourceList.size());
    for (const QString& path : sourceList)
        slides.append(PictureSlide(path));
    slideshow_.padToStripColumns();
    markChanged();
    return first;
}
