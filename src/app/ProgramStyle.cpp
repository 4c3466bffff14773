#include "ProgramStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

namespace {

// Two chevrons pointing right (horizontal) or down, as the stock extension icons do.
QPixmap ChevronPixmap(int side, bool horizontal, const QColor& color) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!horizontal) {
        painter.translate(side, 0);
        painter.rotate(90);
    }
    painter.setPen(QPen(color, qMax(1.0, side / 10.0)));
    const qreal unit = side / 8.0;
    for (const qreal left : {2 * unit, 4 * unit}) {
        const QPointF points[] = {{left, 2 * unit}, {left + 2 * unit, 4 * unit}, {left, 6 * unit}};
        painter.drawPolyline(points, 3);
    }
    return pixmap;
}

} // namespace

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const QPalette palette =
        option ? option->palette : (widget ? widget->palette() : standardPalette());
    QIcon chevrons;
    for (const int side : {8, 16, 32})
        chevrons.addPixmap(ChevronPixmap(side, icon == SP_ToolBarHorizontalExtensionButton,
                                         palette.color(QPalette::ButtonText)));
    return chevrons;
}
