#pragma once
// PNG encoding of a rendered sheet, streamed chunk by chunk so that neither the
// whole filtered image nor the whole compressed stream is ever held in memory.

#include "io/bytesink.h"
#include "render/bitmap.h"

namespace glyph {

// Encodes `sheet` as a PNG and hands the bytes to `sink` in file order.
// Throws GlyphError for an empty sheet and "Out of memory"; anything the sink
// throws passes through unchanged.
void writePng(const Bitmap& sheet, const ByteSink& sink);

}  // namespace glyph
