#include "app/imageview.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace glyph::app {

ImageView::ImageView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void ImageView::setBitmap(const Bitmap* bitmap) {
    bitmap_ = bitmap;
    bitmapSize_ = bitmap ? QSize(bitmap->width(), bitmap->height()) : QSize();
    update();
}

QSize ImageView::pictureSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::ceil(bitmapSize_.width() / ratio)),
            static_cast<int>(std::ceil(bitmapSize_.height() / ratio))};
}

void ImageView::paintEvent(QPaintEvent* event) {
    if (!bitmap_ || bitmap_->empty()) return;
    // Only the part to be painted is handed to Qt, as an image over the
    // bitmap's own rows: converting a whole large sheet would cost time and
    // a copy of it.
    const qreal ratio = devicePixelRatioF();
    const QRectF exposed = event->rect();
    const QRect wanted = QRectF(exposed.topLeft() * ratio, exposed.size() * ratio).toAlignedRect();
    const QRect part = wanted.intersected(QRect(0, 0, bitmap_->width(), bitmap_->height()));
    if (part.isEmpty()) return;
    QImage image(bitmap_->row(part.top()) + size_t(part.left()) * 3, part.width(), part.height(),
                 static_cast<qsizetype>(bitmap_->stride()), QImage::Format_RGB888);
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(part.left() / ratio, part.top() / ratio), image);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    const qreal ratio = devicePixelRatioF();
    const QPointF at = event->position() * ratio;
    emit pressed(event->button(), static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

}  // namespace glyph::app
