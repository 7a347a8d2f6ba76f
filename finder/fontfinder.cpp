#include "finder/fontfinder.h"

#include <algorithm>
#include <array>
#include <deque>
#include <exception>
#include <vector>

#include "base/orderedwork.h"
#include "finder/glyphafterglyph.h"
#include "finder/glyphspace.h"
#include "finder/lineorder.h"
#include "finder/piecejudge.h"
#include "finder/prefilter.h"
#include "finder/rombase.h"

namespace glyph {

namespace {

// Lines wait this far behind the search before they go out, so that a
// header's data line pointing a little back still finds its place (one
// pointing further back goes out at once). The lines waiting stay few even
// where signatures follow each other closely.
constexpr int64_t kOrderLag = int64_t{64} << 10;
// The pieces a worker judges in a row, reading on from one to the next.
constexpr int64_t kPiecesInARow = 4;
// Workers of one file when the scope leaves it to the processors: each
// holds half a mebibyte, and memory stays small on the largest machines.
constexpr unsigned kMostWorkers = 16;
// A piece reports a font stored glyph after glyph where its space glyph
// is, at most 32 glyphs of the tallest cell past the font's first byte.
constexpr int64_t kSpaceReach = int64_t{' '} * glyphBytesOf(kGlyphAfterGlyphCells.back());

// Strictly better by the look: more signs of a font, then letters drawn
// more coherently, then the shorter kind: a short font with other bytes
// above or below it can read as a taller one, while a window cut from a
// taller font loses the dots, dashes and marks at its top or bottom.
bool plainlyBetter(const Survivor& a, const Survivor& b) {
    auto key = [](const Survivor& s) {
        return std::tuple(s.evidence.score, s.evidence.coherentColumns, -s.layout.height);
    };
    return key(a) > key(b);
}

class Search {
public:
    Search(const ByteSource& source, const FoundFontSink& sink, const FindScope& scope)
        : source_(source), order_(sink), streams_(scope.streams), wanted_(scope.shapeKinds & 0xF), workers_(scope.workers) {
        if (streams_) wanted_ |= kMayBeStream;
        if (scope.glyphAfterGlyph) wanted_ |= kMayBeGlyphSpace;
        if (scope.headers) wanted_ |= kMayBeGemHeader | kMayBePsfHeader;
        if (scope.signatures)
            for (size_t k = 0; k < kFontKinds.size(); ++k) wanted_ |= signatureAt(k);
    }

    // The pieces are judged on every processor, a few in a row each, and
    // decided on here in the file's order.
    void run() {
        const int64_t size = source_.size();
        PointerBases bases;
        std::array<uint8_t, kRomHeaderBytes> start{};
        if (size >= int64_t(start.size()) && source_.readAt(0, start)) bases.romBase = romBaseOf(start);
        const int64_t pieces = (size + kPiece - 1) / kPiece, rows = (pieces + kPiecesInARow - 1) / kPiecesInARow;
        const unsigned workers = workers_ ? workers_ : std::min(processorCount(), kMostWorkers);
        std::vector<std::unique_ptr<PieceJudge>> judges;
        for (unsigned w = 0; w < std::min<int64_t>(workers, std::max<int64_t>(rows, 1)); ++w)
            judges.push_back(std::make_unique<PieceJudge>(source_, wanted_, bases));
        // A row's pieces up to one that cannot be read, and that failure:
        // the lines of the pieces before it go out first.
        struct Row {
            std::vector<PieceFindings> pieces;
            std::exception_ptr failure;
        };
        makeInOrder<Row>(
            size_t(rows), unsigned(judges.size()),
            [&](unsigned worker, size_t row) {
                Row found;
                try {
                    for (int64_t p = int64_t(row) * kPiecesInARow; p < std::min(pieces, int64_t(row + 1) * kPiecesInARow); ++p)
                        found.pieces.push_back(judges[worker]->judge(p * kPiece, std::min(size, (p + 1) * kPiece)));
                } catch (...) {
                    found.failure = std::current_exception();
                }
                return found;
            },
            [&](size_t row, Row found) {
                for (size_t i = 0; i < found.pieces.size(); ++i) {
                    const int64_t pieceEnd = std::min(size, (int64_t(row) * kPiecesInARow + int64_t(i) + 1) * kPiece);
                    decidePiece(std::move(found.pieces[i]), pieceEnd);
                }
                if (found.failure) std::rethrow_exception(found.failure);
            });
        decideSurvivors(INT64_MAX);
        order_.flushAll();
    }

private:
    void decidePiece(PieceFindings found, int64_t pieceEnd) {
        const bool undecided = std::any_of(survivors_.begin(), survivors_.end(), [](const Survivor& s) { return !s.decided; });
        if (found.hole && !undecided) {
            order_.flushBefore(pieceEnd - kOrderLag);
            return;
        }
        for (int64_t offset : found.streams) streams_(offset);
        for (const FoundFont& line : found.lines) order_.add(line);
        for (Survivor& s : found.survivors) survivors_.push_back(std::move(s));
        decideSurvivors(pieceEnd);
        int64_t settled = pieceEnd;
        for (const Survivor& s : survivors_)
            if (!s.decided) settled = std::min(settled, s.offset);
        order_.flushBefore(settled - kOrderLag);
    }

    // Each survivor whose overlapping readings are all known is printed when
    // it is plainly better than every one of them in its arrangement.
    void decideSurvivors(int64_t searchedTo) {
        for (Survivor& s : survivors_) {
            if (s.decided || s.end + kSpaceReach > searchedTo) continue;
            s.decided = true;
            endAtTheNextFont(s);
            if (bestOfItsRivals(s, nullptr))
                order_.add({s.offset, FoundWhat::Font, s.layout, FindMethod::Shape, std::nullopt, std::nullopt});
        }
        // A decided survivor is still needed while an undecided one overlaps it.
        while (!survivors_.empty() && survivors_.front().decided &&
               std::none_of(survivors_.begin(), survivors_.end(), [&](const Survivor& other) {
                   return !other.decided && other.offset < survivors_.front().end;
               }))
            survivors_.pop_front();
    }

    // Whether `s` is plainly better than every reading it overlaps in its
    // arrangement, `except` one.
    bool bestOfItsRivals(const Survivor& s, const Survivor* except) const {
        return std::all_of(survivors_.begin(), survivors_.end(), [&](const Survivor& other) {
            // Bytes that read as a font in one arrangement are no font
            // in the other: such readings are two fonts side by side.
            const bool rivals = other.offset < s.end && s.offset < other.end &&
                                other.layout.arrangement == s.layout.arrangement;
            return &other == &s || &other == except || !rivals || plainlyBetter(s, other);
        });
    }

    // A font stored glyph after glyph ends where the next one begins past
    // its first 128 glyphs, a font by its own look and its rivals': one of
    // another cell, or of the same cell right after the first 128 glyphs
    // of a font whose control characters are not drawn (96 glyphs from the
    // space, then the next font). Readings within a font's upper half of
    // its own cell are its own glyphs read another way, and stay its
    // rivals.
    void endAtTheNextFont(Survivor& s) {
        const Layout& layout = s.layout;
        if (layout.arrangement != Arrangement::GlyphAfterGlyph || layout.firstCode != 0 || layout.glyphCount <= 128) return;
        const Cell cell{layout.width, layout.height};
        const int64_t glyphBytes = glyphBytesOf(cell), upperHalf = s.offset + 128 * glyphBytes;
        int64_t next = s.end;
        for (const Survivor& other : survivors_) {
            if (other.layout.arrangement != Arrangement::GlyphAfterGlyph || other.offset < upperHalf || other.offset >= next)
                continue;
            const bool sameCell = other.layout.width == layout.width && other.layout.height == layout.height;
            if (sameCell && (other.offset != upperHalf || controlsDrawn(s))) continue;
            if (bestOfItsRivals(other, &s)) next = other.offset;
        }
        if (next == s.end) return;
        std::vector<uint8_t> bytes(size_t(next - s.offset));
        if (!source_.readAt(s.offset, bytes)) return;
        const int64_t space = s.offset + ' ' * glyphBytes;
        s.layout = glyphSetOf(FileWindow{bytes.data(), s.offset, next}, cell, space);
        s.offset = space - (' ' - s.layout.firstCode) * glyphBytes;
        s.end = s.offset + s.layout.byteLength();
    }

    bool controlsDrawn(const Survivor& s) const {
        std::vector<uint8_t> bytes(size_t(128 * glyphBytesOf({s.layout.width, s.layout.height})));
        return source_.readAt(s.offset, bytes) && controlCharactersDrawn(s.layout, bytes.data());
    }

    const ByteSource& source_;
    LineOrder order_;
    const StreamSink& streams_;
    unsigned wanted_;
    unsigned workers_;
    std::deque<Survivor> survivors_;
};

}  // namespace

int64_t findReadSpread(unsigned workers) {
    // makeInOrder makes up to two rows per worker before the oldest is taken.
    return (2 * int64_t{std::max(1u, workers)} + 1) * kPiecesInARow * kPiece + kPieceMargin;
}

void findFonts(const ByteSource& source, const FoundFontSink& sink, const FindScope& scope) {
    Search(source, sink, scope).run();
}

}  // namespace glyph
