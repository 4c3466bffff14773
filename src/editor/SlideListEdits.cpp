/*
 * Applies each slide-list edit directly to the Slideshow's slides vector and reports its effect
 * through a return value or a Deletion or Move struct. Input out of range returns early, before
 * the slideshow is marked changed; edits that can shorten or rebuild the list call
 * padToStripColumns afterwards. lastFilledSlot decides where appends and AddAll start, while
 * MoveSlots finds the last filled slot in its own working list.
 */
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
    // The whole Slide is replaced, so the slot's other fields go back to a new Slide's values.
    slideshow_.slides[slot] = PictureSlide(path);
    markChanged();
    return true;
}

int SlideListEdits::AppendPicture(const QString& path) {
    QVector<Slide>& slides = slideshow_.slides;
    // With [A, B, "", ""] the target is 2 and is filled in place; with [A, B, C] it is 3, equal to
    // the size, so a slot is appended.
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
    // Example: slot 1 of [A, B, C] with paths [x, y, z] gives [A, x, y, z, C] and returns 2.
    slides[slot] = PictureSlide(paths.first());
    // Rebuilt in one pass, so a drop of thousands of files stays linear in time.
    QVector<Slide> placed;
    // Reserves the exact final size: the first path replaces a slot, and each of the others adds
    // one.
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
    // s may equal the slot count, which opens the new slot at the end.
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
    // Taken before removal, since the slot at s then holds the following picture.
    deletion.removedPath = slides.at(s).Name;
    // Measured before the removal: at StripColumns slots or fewer, padding restores the count, so
    // the strip keeps its cells.
    deletion.stripShrank = slides.size() > StripColumns;
    slides.removeAt(s);
    // Example of the selection rule below: deleting slot 2 of [A, "", B, ...] leaves slot 1 empty,
    // so the selection goes to 1.
    slideshow_.padToStripColumns();
    // The slot before the removed one is checked, not the one that moved into its place.
    if (s > 0 && (slides.at(s - 1).isEmpty() || s >= slides.size()))
        deletion.selectedSlide = s - 1;
    markChanged();
    return deletion;
}

SlideListEdits::Deletion SlideListEdits::DeleteSlots(QList<int> columns) {
    QVector<Slide>& slides = slideshow_.slides;
    // Sorted, deduplicated and cut to valid slots first, so the rest of the method sees each slot
    // once, in order.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [&slides](int c) { return c < 0 || c >= slides.size(); }),
                  columns.end());
    // None or one column left goes through DeleteSlot; none gives removed false with selectedSlide
    // -1.
    if (columns.size() <= 1)
        return DeleteSlot(columns.isEmpty() ? -1 : columns.first());
    Deletion deletion;
    const int s = columns.first();
    deletion.removed = true;
    deletion.removedPath = slides.at(s).Name;
    deletion.stripShrank = slides.size() > StripColumns;
    // Removed from the highest column down, so each earlier index still names the same slot: with
    // [1, 3], slot 3 goes before slot 1.
    for (auto c = columns.crbegin(); c != columns.crend(); ++c)
        slides.removeAt(*c);
    slideshow_.padToStripColumns();
    deletion.selectedSlide = s;
    if (s > 0 && (slides.at(s - 1).isEmpty() || s >= slides.size()))
        deletion.selectedSlide = s - 1;
    markChanged();
    return deletion;
}

SlideListEdits::Move SlideListEdits::MoveSlots(QList<int> columns, int gap, bool copy) {
    QVector<Slide>& slides = slideshow_.slides;
    Move move;
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // Sorting lets the first and last columns alone bound-check the whole set; gap may equal the
    // slot count.
    if (columns.isEmpty() || columns.first() < 0 || columns.last() >= slides.size() || gap < 0 ||
        gap > slides.size())
        return move;
    QVector<Slide> moving;
    for (const int c : columns)
        moving.append(slides.at(c));
    QVector<Slide> rest;
    int at = gap;
    if (copy) {
        // A copy leaves every source slot in place, so the gap keeps its position.
        rest = slides;
    } else {
        rest.reserve(slides.size());
        int column = 0;
        for (int i = 0; i < slides.size(); ++i) {
            if (column < columns.size() && columns.at(column) == i) {
                ++column;
                // Each removed slot before the gap moves it left by one: columns [0, 2] and gap 4
                // on [A, B, C, D, E] give rest [B, D, E] and at 2, then [B, D, A, C, E].
                if (i < gap)
                    --at;
            } else {
                rest.append(slides.at(i));
            }
        }
    }
    int lastFilled = int(rest.size()) - 1;
    while (lastFilled >= 0 && rest.at(lastFilled).isEmpty())
        --lastFilled;
    // The insert point is pulled back to just after the last picture: rest [A, B, "", ""] with at
    // 4 becomes 2.
    at = std::min(at, lastFilled + 1);
    QVector<Slide> placed;
    placed.reserve(rest.size() + moving.size());
    placed.append(rest.mid(0, at));
    placed.append(moving);
    placed.append(rest.mid(at));
    move.first = at;
    move.count = int(moving.size());
    // A move that leaves the list as it was, such as dropping a slot back into its own place,
    // reports changed false and marks nothing.
    if (placed == slides)
        return move;
    slides = std::move(placed);
    slideshow_.padToStripColumns();
    move.changed = true;
    markChanged();
    return move;
}

int SlideListEdits::AddAll(const QStringList& sourceList) {
    // all_of is true for an empty list, so an empty sourceList also returns -1.
    if (std::all_of(sourceList.cbegin(), sourceList.cend(),
                    [](const QString& path) { return path.isEmpty(); }))
        return -1;
    QVector<Slide>& slides = slideshow_.slides;
    // Cuts the trailing empty slots, so the new pictures follow the last filled slot directly.
    slides.resize(slideshow_.lastFilledSlot() + 1);
    const int first = int(slides.size());
    slides.reserve(first + sourceList.size());
    for (const QString& path : sourceList)
        slides.append(PictureSlide(path));
    // Cutting trailing slots can bring the list below StripColumns when few entries are appended;
    // padding restores the count.
    slideshow_.padToStripColumns();
    markChanged();
    return first;
}
