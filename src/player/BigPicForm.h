#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

class QUrl;

// Where the preview shows a picture of size in a window: its own size, centred, when
// "Fill screen" is clear and it is lower than the screen; otherwise fitted to the window's
// height. It is centred horizontally either way, so a wide picture loses its sides.
QRect PreviewPlacement(const QSize& picture, const QRect& window, bool fillScreen,
                       int screenHeight);

// The preview window: one picture large on a black screen. Releasing any key closes it;
// a double-click opens the picture in the desktop's viewer.
class BigPicForm : public QWidget {
    Q_OBJECT
public:
    explicit BigPicForm(QWidget* parent = nullptr);

    // Lays out the picture at path and shows the window over the whole screen. When the
    // picture cannot be shown, the one shown before stays. With upright set a photo is shown
    // as its EXIF Orientation says, laid out with its size as seen.
    void ShowPicture(const QString& path, bool fillScreen, int screenHeight, bool upright = false);
    // Lays the picture out again for the window's current size.
    void layOut();

    QString path() const { return path_; }
    QRect placement() const { return placement_; }
    // Opens a file in the desktop's viewer; tests replace it.
    void setOpener(std::function<bool(const QUrl&)> opener) { opener_ = std::move(opener); }

signals:
    // The preview was closed by a key; the editor shows itself again.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString path_;
    QImage picture_;    // possibly decoded at a reduced scale
    QSize pictureSize_; // the picture's own size in pixels
    QImage scaled_;     // picture_ at the size of placement_, made once per layout
    QRect placement_;
    bool fillScreen_ = true;
    int screenHeight_ = 0;
    std::function<bool(const QUrl&)> opener_;
};
