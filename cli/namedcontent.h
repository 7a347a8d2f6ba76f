#pragma once
// The content a FILE argument names: a file, standard input (-), or
// CONTAINER!/PATH inside archives, compressed files and disk images
// (containers/contentwalk.h), for scan, sheet, extract and text.

#include <functional>
#include <optional>
#include <string>

#include "base/fileidentity.h"
#include "io/bytesource.h"

namespace glyph::cli {

// How many threads search content read through a window at once; its
// window keeps what they need (finder/fontfinder.h, findReadSpread).
inline constexpr unsigned kWindowWorkers = 4;

// Calls `use` with the content `name` names and the file it is in (none for
// standard input), which no save may replace. Throws GlyphError "File not
// found" when there is no such content, or what opening the file or a
// container on the way failed with (naming the container when it is not
// the file).
void withNamedContent(const std::string& name,
                      const std::function<void(const ByteSource& content, std::optional<FileIdentity> file)>& use);

}  // namespace glyph::cli
