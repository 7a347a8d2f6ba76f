/*
 * Chooses Tahoma or, where font matching yields something else, a sans-serif face of the same
 * pixel size.
 */
#include "app/uifont.h"

#include <QFontInfo>

namespace glyph::app {

QFont windowFont() {
    QFont font("Tahoma");
    font.setPixelSize(11);
    if (!QFontInfo(font).exactMatch()) {
        font = QFont("Sans Serif");
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(11);
    }
    return font;
}

}  // namespace glyph::app
