/*
 * Paints the icon from vector shapes at a handful of fixed sizes and gathers the pixmaps in one
 * QIcon, so each of these sizes is drawn afresh, not scaled. Coordinates derive from the side
 * length, which keeps the proportions alike.
 */
#include "app/appicon.h"

#include <QPainter>
#include <QPixmap>

namespace glyph::app {

static QPixmap drawIcon(int size) {
    // The letter G of an 8x8 system font, one bit per pixel, top row first.
    static constexpr unsigned char kGlyph[8] = {0x3C, 0x66, 0xC0, 0xCE, 0xC6, 0x66, 0x3E, 0x00};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The side is ten cells, eight for the glyph and one of margin on either side: at size 32 a
    // cell is 3.2, and column 0 starts at x = 3.2.
    const qreal cell = size / 10.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 250, 245));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), cell, cell);
    painter.setBrush(QColor(20, 20, 20));
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (kGlyph[row] & (0x80 >> col)) painter.drawRect(QRectF((col + 1) * cell, (row + 1) * cell, cell, cell));
    QPen lens(QColor(40, 90, 170), cell * 0.8);
    painter.setPen(lens);
    painter.setBrush(QColor(120, 170, 230, 70));
    painter.drawEllipse(QPointF(size * 0.62, size * 0.58), size * 0.22, size * 0.22);
    lens.setCapStyle(Qt::RoundCap);
    lens.setWidthF(cell * 1.2);
    // The painter holds its own copy of the pen, so the changed one must be set again.
    painter.setPen(lens);
    painter.drawLine(QPointF(size * 0.78, size * 0.75), QPointF(size * 0.93, size * 0.92));
    return pixmap;
}

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(drawIcon(size));
    return icon;
}

}  // namespace glyph::app
