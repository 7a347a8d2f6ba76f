#pragma once
// The search of one file for every font, whatever its first bytes: the
// four TOS kinds, fonts stored glyph after glyph in the cells of PC, BIOS and
// home computer fonts, every GEM font header, and where compressed streams
// start whose content the caller searches in turn.
//
// The file is read in pieces that overlap by more than two fonts' height, so
// memory stays small for a file of any size. Every offset gets the first
// look (finder/prefilter.h); those that pass are judged by their shape
// (finder/shapescore.h), GEM headers by their tables (finder/gemheader.h);
// the kinds' signatures are found in the same pass, wherever scan finds them. One font gives one
// line: of readings a few scan lines apart only the one whose extra lines
// belong to the font is kept (finder/rowshift.h), and of overlapping
// readings of other kinds or at other offsets only one that is plainly
// better than all the others.

#include <functional>

#include "finder/foundfont.h"
#include "io/bytesource.h"

namespace glyph {

using FoundFontSink = std::function<void(const FoundFont&)>;
// Where a compressed stream starts that decodes (containers/streams/streamformat.h).
using StreamSink = std::function<void(int64_t offset)>;

// What a search looks for: everything, or less when only some lines matter.
struct FindScope {
    unsigned shapeKinds = 0xF;  // bit k: kFontKinds[k] by its look
    bool glyphAfterGlyph = true;  // fonts stored glyph after glyph, by their look
    bool headers = true;
    bool signatures = true;
    // Compressed streams are looked for when this is set, and told to it
    // in offset order on the calling thread, as they are found.
    StreamSink streams;
    unsigned workers = 0;  // threads that judge the file's pieces; 0: one per processor
};

// Reports every font of `source` in `scope` to `sink` in offset order, then
// kind order, the same lines whatever the number of workers; `sink` is
// called on the calling thread. Fails with "Stream read error" when the source cannot be read;
// lines sent before that stand.
void findFonts(const ByteSource& source, const FoundFontSink& sink, const FindScope& scope = {});

// How far apart the places a search on `workers` threads reads at once may
// lie, the pieces judged at the same time and the bytes each reads around
// itself: a source that keeps only a window of its bytes keeps this much
// behind the furthest piece read (containers/windowsource.h).
int64_t findReadSpread(unsigned workers);

}  // namespace glyph
