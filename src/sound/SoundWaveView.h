#pragma once

#include "ShowPacing.h"
#include "SoundAnalysis.h"

#include <QWidget>
#include <memory>

// The slideshow's sound under its slides: the waveform along the show's time, as the show
// plays the sound, a mark at each slide change with the slide numbers above, and the beats
// as light ticks. A click on a slide's span asks for that slot.
class SoundWaveView : public QWidget {
    Q_OBJECT
public:
    explicit SoundWaveView(QWidget* parent = nullptr);

    // null: no sound to show.
    void setSound(std::shared_ptr<const SoundAnalysis> sound);
    void setTimeline(const QVector<SlideSpan>& spans);
    // A line shown in place of the waveform (no sound, being analysed, an error).
    void setNote(const QString& note);
    const QVector<SlideSpan>& timeline() const { return spans_; }
    const QString& note() const { return note_; }

    // The horizontal position of show time t, and the slot whose span holds x (-1: none).
    int xAt(double t) const;
    int slotAt(int x) const;
    // The show time the view's width stands for.
    double span() const;

    QSize sizeHint() const override { return QSize(600, 140); }

    // A slide number over the start of its span, and where it is drawn.
    struct NumberPlace {
        QRect box;
        QString text;
    };
    // The numbers drawn, left to right; those that would crowd the one before are left out.
    QVector<NumberPlace> numberPlaces() const;

signals:
    void slotClicked(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static constexpr int NumberBand = 16; // the slide numbers' row above the waveform

    double timeAt(int x) const;
    // The loudest of the sound under show times [from, to).
    float peakBetween(double from, double to) const;

    std::shared_ptr<const SoundAnalysis> sound_;
    QVector<SlideSpan> spans_;
    QVector<SoundPiece> pieces_;
    QString note_;
};
