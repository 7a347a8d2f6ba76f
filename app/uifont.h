#pragma once

#include <QFont>

namespace glyph::app {

// The window's font: Tahoma at an 11-pixel character height where it is
// installed, else the system's sans-serif face at the same height, so the
// controls' texts fit the same boxes.
QFont windowFont();

}  // namespace glyph::app
