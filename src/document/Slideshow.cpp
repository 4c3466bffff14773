/*
 * Computes the display-time list instead of storing it, and answers slot queries on the slideshow
 * value. Entries 0 to 10 are 1 to 11 seconds, and each later entry adds 5 to 15. Played slides
 * stop at the first empty slot, while lastFilledSlot looks past gaps.
 */
#include "Slideshow.h"

#include "platform/Text.h"

#include <algorithm>

int DisplayTimeSeconds(int index) {
    const int i = std::clamp(index, 0, DisplayTimeCount - 1);
    // Index 10 gives 11, index 11 gives 15, and index 20, the last, gives 15 + 9 * 5 = 60.
    return i <= 10 ? i + 1 : 15 + (i - 11) * 5;
}

QString DisplayTimeText(int index) {
    return QString::number(DisplayTimeSeconds(index)) + QStringLiteral(" secs");
}

QStringList DisplayTimeTexts() {
    QStringList texts;
    for (int i = 0; i < DisplayTimeCount; ++i)
        texts << DisplayTimeText(i);
    return texts;
}

int DisplayTimeIndexOf(double seconds) {
    for (int i = 0; i < DisplayTimeCount; ++i) {
        // The comparison is exact, so 3.5, or any value between entries, gives -1.
        if (DisplayTimeSeconds(i) == seconds)
            return i;
    }
    return -1;
}

bool Slide::operator==(const Slide& other) const {
    return Name == other.Name && Time == other.Time && Zoom == other.Zoom &&
           Transition == other.Transition && spare == other.spare && Position == other.Position &&
           clip == other.clip && moreParts == other.moreParts;
}

int Slideshow::playedSlideCount() const {
    int count = 0;
    while (count < slides.size() && !slides.at(count).isEmpty())
        ++count;
    return count;
}

int Slideshow::lastFilledSlot() const {
    for (int i = slides.size() - 1; i >= 0; --i) {
        if (!slides.at(i).isEmpty())
            return i;
    }
    return -1;
}

void Slideshow::padToStripColumns() {
    while (slides.size() < StripColumns)
        slides.append(Slide());
}

void Slideshow::resetSoundSettings() {
    for (int i = 0; i < slides.size(); ++i) {
        slides[i].spare.clear();
        // The sound starts at 0 seconds on slot 0, and an empty Position on later slots lets it
        // carry on.
        slides[i].Position = i == 0 ? QStringLiteral("0") : QString();
    }
}

double Slideshow::displaySeconds(int slot) const {
    const Slide empty;
    // A slot outside the list reads as an empty slide and so gets the default display time.
    return DisplaySeconds(slot >= 0 && slot < slides.size() ? slides.at(slot) : empty,
                          defaultDisplayTimeIndex);
}

double DisplaySeconds(const Slide& slide, int defaultDisplayTimeIndex) {
    if (slide.Time.isEmpty())
        return DisplayTimeSeconds(defaultDisplayTimeIndex);
    return Text::LeadingNumber(slide.Time);
}
