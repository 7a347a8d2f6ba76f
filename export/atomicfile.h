#pragma once
// Saving through a temporary file in the target's folder, renamed into place
// once complete, so that a failed save never leaves a truncated file behind.

#include <functional>
#include <string>

#include "export/bytesink.h"

namespace glyph {

// Creates or replaces the file `path` with the bytes `produce` hands to its
// sink, so that `path` is either left untouched or wholly replaced.
// Throws GlyphError with "Cannot create file ..." when the file cannot be
// created or replaced and "Stream write error: ..." when writing fails;
// whatever `produce` throws passes through. The temporary file is removed on
// every failure.
void saveFileAtomically(const std::string& path, const std::function<void(const ByteSink&)>& produce);

}  // namespace glyph
