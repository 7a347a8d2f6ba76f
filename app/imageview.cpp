#include "app/imageview.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace glyph::app {

ImageView::ImageView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void ImageView::setBitmap(const Bitmap* bitmap) {
    bitmapSize_ = bitmap ? QSize(bitmap->width(), bitmap->height()) : QSize();
    if (!bitmap || bitmap->empty()) {
        pixmap_ = QPixmap();
    } else {
        // The image only wraps the bitmap's rows; the pixmap is the one copy.
        const QImage image(bitmap->data(), bitmap->width(), bitmap->height(),
                           static_cast<qsizetype>(bitmap->stride()), QImage::Format_RGB888);
        pixmap_ = QPixmap::fromImage(image);
        pixmap_.setDevicePixelRatio(devicePixelRatioF());
    }
    update();
}

QSize ImageView::pictureSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::ceil(bitmapSize_.width() / ratio)),
            static_cast<int>(std::ceil(bitmapSize_.height() / ratio))};
}

void ImageView::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    const qreal ratio = devicePixelRatioF();
    const QPointF at = event->position() * ratio;
    emit pressed(event->button(), static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

}  // namespace glyph::app
