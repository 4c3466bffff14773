/*
 * Draws the slideshow's sound laid along show time. The slide spans and the sound's length give
 * the pieces, each playing show time [from, to) from sound time soundAt on. xAt and timeAt map
 * show time to pixels linearly over span(). setSound and setTimeline rebuild the pieces and
 * repaint. paintEvent draws peaks per column looked up through the pieces, beats moved to where
 * each piece plays them, the slide changes and the numbers numberPlaces keeps; a click goes
 * through timeAt to its span's slot.
 */
#include "SoundWaveView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

SoundWaveView::SoundWaveView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SoundWave"));
    setMinimumHeight(100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SoundWaveView::setSound(std::shared_ptr<const SoundAnalysis> sound) {
    // Only a different pointer rebuilds the pieces; the same analysis set again does not repaint.
    if (sound == sound_)
        return;
    sound_ = std::move(sound);
    // The pieces depend on both the spans and the sound's length, so both setters rebuild them;
    // with no sound the length is taken as 0.
    pieces_ = SoundPieces(spans_, sound_ ? sound_->seconds : 0.0);
    update();
}

void SoundWaveView::setTimeline(const QVector<SlideSpan>& spans) {
    spans_ = spans;
    pieces_ = SoundPieces(spans_, sound_ ? sound_->seconds : 0.0);
    update();
}

void SoundWaveView::setNote(const QString& note) {
    if (note == note_)
        return;
    note_ = note;
    update();
}

// The width stands for the later of the last span's end and the furthest piece end, and at least 1
// s so that xAt never divides by zero: with no spans and no sound the view shows 0 to 1 s.
double SoundWaveView::span() const {
    double end = spans_.isEmpty() ? 0.0 : spans_.last().end;
    for (const SoundPiece& piece : pieces_)
        end = std::max(end, piece.to);
    return std::max(end, 1.0);
}

int SoundWaveView::xAt(double t) const {
    // Scaled over width - 1 so that time span() lands on the last column: at width 601 and span 30
    // s, t = 15 gives x = 300.
    return int(std::lround(t / span() * (width() - 1)));
}

double SoundWaveView::timeAt(int x) const {
    // The max keeps a widget one pixel wide from dividing by zero.
    return double(x) / std::max(1, width() - 1) * span();
}

int SoundWaveView::slotAt(int x) const {
    const double t = timeAt(x);
    for (const SlideSpan& slide : spans_) {
        // Spans are half open, so a time on a boundary belongs to the later slide.
        if (t >= slide.start && t < slide.end)
            return slide.plan.slot;
    }
    return -1;
}

float SoundWaveView::peakBetween(double from, double to) const {
    // Called only from paintEvent, after sound_, its length and its peaks have been checked.
    float peak = 0.0f;
    const int count = sound_->peaks.size();
    for (const SoundPiece& piece : pieces_) {
        const double start = std::max(from, piece.from), end = std::min(to, piece.to);
        if (start >= end)
            continue;
        // Peaks per second of sound: 4096 peaks over 40.96 s gives 100, so sound time 1.234 s
        // starts at peak 123.
        const double scale = count / sound_->seconds;
        const int first = int((piece.soundAt + start - piece.from) * scale);
        // first is floored and last rounded up, so a column narrower than one peak still takes the
        // peak it falls in; the loop bounds keep sound times before 0 or past the end out of the
        // vector.
        const int last = int(std::ceil((piece.soundAt + end - piece.from) * scale));
        for (int i = std::max(first, 0); i < std::min(last, count); ++i)
            peak = std::max(peak, sound_->peaks.at(i));
    }
    return peak;
}

void SoundWaveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette colours = palette();
    painter.fillRect(rect(), colours.base());
    // The top NumberBand pixels are kept for the slide numbers; the waveform is centred in the
    // rest.
    const QRect wave(0, NumberBand, width(), height() - NumberBand);
    const int middle = wave.center().y();

    if (sound_ && sound_->seconds > 0 && !sound_->peaks.isEmpty()) {
        painter.setPen(colours.color(QPalette::Highlight));
        for (int x = 0; x < width(); ++x) {
            // Each column takes the loudest peak of its own show time, x to x + 1, scaled to half
            // the wave's height less 2 pixels so that a full peak stays off the edges.
            const int reach = int(peakBetween(timeAt(x), timeAt(x + 1)) * (wave.height() / 2 - 2));
            if (reach > 0)
                painter.drawLine(x, middle - reach, x, middle + reach);
        }
        // The beats, light, along the waveform's top and bottom edges.
        QColor tick = colours.color(QPalette::Text);
        tick.setAlpha(60);
        painter.setPen(tick);
        for (const SoundPiece& piece : pieces_) {
            for (double beat : sound_->beats) {
                // A beat at sound time beat plays at show time piece.from + beat - soundAt; only a
                // piece whose show time holds it draws it, so a beat under several pieces is
                // ticked under each.
                const double at = piece.from + beat - piece.soundAt;
                if (at < piece.from || at >= piece.to)
                    continue;
                const int x = xAt(at);
                painter.drawLine(x, wave.top(), x, wave.top() + 6);
                painter.drawLine(x, wave.bottom() - 6, x, wave.bottom());
            }
        }
    }
    if (!note_.isEmpty()) {
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(wave, Qt::AlignCenter, note_);
    }

    // The slide changes, and the slides' numbers over the starts of their spans.
    painter.setPen(colours.color(QPalette::Text));
    for (const SlideSpan& slide : spans_) {
        const int x = xAt(slide.pictureStart);
        // Slot 0 gets no change line at its start.
        if (slide.plan.slot > 0)
            painter.drawLine(x, NumberBand, x, height());
    }
    for (const NumberPlace& place : numberPlaces())
        painter.drawText(place.box, Qt::AlignLeft | Qt::AlignVCenter, place.text);
}

QVector<SoundWaveView::NumberPlace> SoundWaveView::numberPlaces() const {
    // Short slides side by side would run their numbers together ("12131415"): a number
    // is left out where it would come closer than a gap to the one before it.
    const QFontMetrics metrics = fontMetrics();
    // The gap is the width of two spaces in the widget's font.
    const int gap = metrics.horizontalAdvance(QStringLiteral("  "));
    QVector<NumberPlace> places;
    int free = 0;
    for (const SlideSpan& slide : spans_) {
        const int left = xAt(slide.pictureStart) + 2;
        // Slots count from 0; the numbers shown count from 1.
        const QString number = QString::number(slide.plan.slot + 1);
        const int width = metrics.horizontalAdvance(number);
        // A number is skipped when it starts before free or runs past the right edge. free
        // advances only for numbers drawn: "12" at 100, 14 wide, with an 8-pixel gap gives free
        // 122, so a number at 115 is left out.
        if (left < free || left + width > this->width())
            continue;
        places.append({QRect(left, 0, width, NumberBand), number});
        free = left + width + gap;
    }
    return places;
}

void SoundWaveView::mousePressEvent(QMouseEvent* event) {
    // A click outside every span gives -1 and emits nothing.
    const int slot = slotAt(int(event->position().x()));
    if (slot >= 0)
        emit slotClicked(slot);
}
