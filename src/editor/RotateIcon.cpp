/*
 * Paints the rotate icon instead of loading one. RotatePixmap draws an open circle with a filled
 * triangular arrowhead at one end. RotateIcon adds that drawing at 16, 24 and 32 pixels, once in
 * the palette's normal button text colour and once in its disabled one.
 */
#include "RotateIcon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QtMath>

namespace {

QPixmap RotatePixmap(int side, const QColor& color) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the size but is at least 1.5: 2, 3 and 4 pixels for sides 16, 24 and
    // 32. The radius leaves 1.4 strokes of margin, so side 16 gives 8 - 2.8 = 5.2.
    const qreal pen = qMax<qreal>(1.5, side / 8.0);
    const qreal radius = side / 2.0 - pen * 1.4;
    const QPointF centre(side / 2.0, side / 2.0);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    // Three quarters of a circle from the top, clockwise, leaving the top right open.
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::FlatCap));
    // Qt measures arcs in sixteenths of a degree, counted anticlockwise from three o'clock.
    painter.drawArc(circle, 60 * 16, 300 * 16);

    // The arrowhead at the top end of the arc, pointing on clockwise.
    const qreal end = qDegreesToRadians(60.0);
    const QPointF tip(centre.x() + radius * qCos(end), centre.y() - radius * qSin(end));
    const qreal head = pen * 1.6;
    QPainterPath arrow;
    arrow.moveTo(tip + QPointF(head * 0.9, head * 0.9));
    arrow.lineTo(tip + QPointF(-head * 1.1, head * 0.3));
    arrow.lineTo(tip + QPointF(head * 0.3, -head * 1.3));
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(arrow);
    return pixmap;
}

} // namespace

QIcon RotateIcon(const QPalette& palette) {
    QIcon icon;
    for (const int side : {16, 24, 32}) {
        icon.addPixmap(RotatePixmap(side, palette.color(QPalette::Active, QPalette::ButtonText)));
        icon.addPixmap(RotatePixmap(side, palette.color(QPalette::Disabled, QPalette::ButtonText)),
                       QIcon::Disabled);
    }
    return icon;
}
