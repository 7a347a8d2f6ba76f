#pragma once

#include <QIcon>

namespace glyph::app {

// The program's icon: a glyph on a pixel grid under a lens, drawn in code so
// the window needs no image plug-in.
QIcon appIcon();

}  // namespace glyph::app
