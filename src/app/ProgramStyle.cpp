/*
 * Replaces two stock style images with ones drawn at run time and passes every other request to
 * the wrapped base style. Toolbar extension icons become chevron pixmaps painted in the button
 * text colour, and under a Fusion base the group box frame is painted as a translucent rounded
 * rectangle whose top sits below the title.
 */
#include "ProgramStyle.h"

#include <QGroupBox>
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
    // Translating by side and then rotating 90 degrees maps (x, y) to (side - y, x), so the
    // right-pointing chevrons turn downward and stay inside the square.
    if (!horizontal) {
        painter.translate(side, 0);
        painter.rotate(90);
    }
    painter.setPen(QPen(color, qMax(1.0, side / 10.0)));
    // With side 16 the unit is 2, so the chevrons are drawn through (4,4),(8,8),(4,12) and
    // (8,4),(12,8),(8,12).
    const qreal unit = side / 8.0;
    for (const qreal left : {2 * unit, 4 * unit}) {
        const QPointF points[] = {{left, 2 * unit}, {left + 2 * unit, 4 * unit}, {left, 6 * unit}};
        painter.drawPolyline(points, 3);
    }
    return pixmap;
}

// Fusion's group box frame: a faint rounded outline around a barely shaded inside, below
// the title. The frame's top follows the title line as Fusion places it.
void DrawGroupBoxFrame(const QStyle& style, const QStyleOption& option, QPainter& painter,
                       const QWidget* widget) {
    constexpr int TopGap = 3; // Fusion's space above the frame line
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    int top = TopGap;
    // A box that is neither checkable nor titled has no title line, so its frame starts just 3
    // pixels down.
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += qMax(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, widget),
                    option.fontMetrics.height());
    const QRectF frame = QRectF(option.rect.adjusted(0, top, 0, 0)).adjusted(1.5, 1.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(117, 117, 117, 50));
    painter.setBrush(QColor(0, 0, 0, 3));
    painter.drawRoundedRect(frame, 2, 2);
    painter.restore();
}

} // namespace

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The colour comes from the option if there is one, else from the widget, else from the
    // style's standard palette.
    const QPalette palette =
        option ? option->palette : (widget ? widget->palette() : standardPalette());
    QIcon chevrons;
    // Three sizes let QIcon pick the nearest pixmap instead of scaling a single one.
    for (const int side : {8, 16, 32})
        chevrons.addPixmap(ChevronPixmap(side, icon == SP_ToolBarHorizontalExtensionButton,
                                         palette.color(QPalette::ButtonText)));
    return chevrons;
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    // Without an option or painter, or when the base is not Fusion, the base style draws the
    // frame.
    if (element == PE_FrameGroupBox && option && painter && baseStyle()->name() == u"fusion")
        DrawGroupBoxFrame(*this, *option, *painter, widget);
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}
