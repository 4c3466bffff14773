#pragma once

#include <QProxyStyle>

// The application's style: the desktop's own (or the one chosen with -style), except that
// the menu bar's overflow button gets a drawn chevron and, in the Fusion style, a group
// box's frame is drawn rather than stretched from the style's image. The stock chevron and
// frame are read from image files, and the first image read loads every image format plugin,
// which would hold up the main window's first painting; the chevron only shows on a window
// too narrow for its menus, the frame on the settings shown at start.
class ProgramStyle : public QProxyStyle {
public:
    // Wraps base, which the new style takes over.
    explicit ProgramStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
