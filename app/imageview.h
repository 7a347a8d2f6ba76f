#pragma once
// A picture shown unscaled at the top-left corner, one bitmap pixel on one
// device pixel whatever the display scaling.

#include <QWidget>

#include "render/bitmap.h"

namespace glyph::app {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // Shows `bitmap`, which must stay alive (and is read afresh at every
    // paint) until the next call; nullptr removes the picture. No copy is
    // made: a sheet may be a gigabyte.
    void setBitmap(const Bitmap* bitmap);
    // The picture's size in the widget's (logical) units; a picture without
    // pixels still has its width or height.
    QSize pictureSize() const;

signals:
    // A mouse press, at the bitmap pixel under the pointer.
    void pressed(Qt::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const Bitmap* bitmap_ = nullptr;
    QSize bitmapSize_;  // in device pixels
};

}  // namespace glyph::app
