#pragma once

#include <QProxyStyle>

// The application's style: the desktop's own (or the one chosen with -style), except that
// the menu bar's overflow button gets a drawn chevron. The style's stock chevron is read
// from image files, and the first image read loads every image format plugin, which would
// hold up the main window's first showing; the button only shows on a window too narrow for
// its menus.
class ProgramStyle : public QProxyStyle {
public:
    // Wraps base, which the new style takes over.
    explicit ProgramStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
