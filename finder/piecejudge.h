#pragma once
// The judgement of one piece of a file: every offset's first look
// (finder/prefilter.h), then the full judgement of those that pass. What a
// piece shows alone: lines of signatures and headers, and readings by the
// look that are still to be held against their rivals, which
// finder/fontfinder.cpp does in the file's order. Pieces are judged on
// several threads at once, each by a judge of its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "finder/foundfont.h"
#include "finder/gemheader.h"
#include "finder/shapescore.h"
#include "io/bytesource.h"

namespace glyph {

// Pieces small enough to stay in the processor's cache between the read and
// the look.
inline constexpr int64_t kPiece = int64_t{1} << 18;
// More than a piece's judge reads before and after the piece.
inline constexpr int64_t kPieceMargin = int64_t{64} << 10;

// A reading by the look, before its rivals are known.
struct Survivor {
    int64_t offset, end;
    Layout layout;
    ShapeEvidence evidence;
    bool decided = false;
};

struct PieceFindings {
    bool hole = false;  // the piece and the bytes around it lie in a hole of a sparse file, unread
    std::vector<FoundFont> lines;
    std::vector<Survivor> survivors;  // in order of their offsets
    std::vector<int64_t> streams;     // where a compressed stream starts to decode, in order
};

class PieceJudge {
public:
    // Looks for what `wanted` names (finder/prefilter.h) in `file`, whose
    // pointers count from `bases`.
    PieceJudge(const ByteSource& file, unsigned wanted, const PointerBases& bases);
    ~PieceJudge();

    // What the offsets [pieceStart, pieceEnd) show. Throws GlyphError
    // (kStreamReadError) when the file cannot be read.
    PieceFindings judge(int64_t pieceStart, int64_t pieceEnd);

private:
    class Reading;
    std::unique_ptr<Reading> reading_;
};

}  // namespace glyph
