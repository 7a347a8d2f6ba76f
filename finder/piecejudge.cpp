#include "finder/piecejudge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "base/errors.h"
#include "containers/streams/streamformat.h"
#include "finder/glyphafterglyph.h"
#include "finder/prefilter.h"
#include "finder/psfheader.h"
#include "finder/rowshift.h"
#include "font/fontkind.h"
#include "font/signature.h"

namespace glyph {

namespace {

// The largest font is 16 KiB. A candidate needs the readings up to a font's
// height above it and below it (so two fonts' bytes after it), the first
// look's rounds their reach past the last offset of a piece, a header its
// 88 bytes.
constexpr int64_t kLargestFont = 32 * 512;
constexpr int64_t kBefore = kLargestFont;
constexpr int64_t kAfter = 2 * kLargestFont + 1024;
static_assert(kBefore + kAfter <= kPieceMargin);
static_assert(kAfter >= int64_t(kRoundReach + ByteBits::kMarkReach));

// The file as a search reads it: from the piece in hand where the bytes
// are in it (a header's tables mostly are), else through a few pages kept
// from the file: the headers that chance makes in machine code point at the
// same few round addresses again and again.
class PieceSource : public ByteSource {
public:
    explicit PieceSource(const ByteSource& file) : file_(file) {}
    void show(const uint8_t* bytes, int64_t from, size_t count) { bytes_ = bytes, from_ = from, count_ = count; }
    int64_t size() const override { return file_.size(); }
    bool readAt(int64_t offset, std::span<uint8_t> out) const override {
        if (const uint8_t* in = within(bytes_, from_, count_, offset, out.size())) {
            std::memcpy(out.data(), in, out.size());
            return true;
        }
        const int64_t pageAt = offset / kPageBytes * kPageBytes;
        if (offset < 0 || offset + int64_t(out.size()) > pageAt + kPageBytes) return file_.readAt(offset, out);
        if (pages_.empty()) pages_.resize(size_t{1} << kPageBits);  // most small files never get here
        Page* page = &pages_[(uint64_t(pageAt / kPageBytes) * 0x9E3779B97F4A7C15u) >> (64 - kPageBits)];
        if (page->at != pageAt) {
            page->at = -1;
            page->count = size_t(std::min<int64_t>(kPageBytes, std::max<int64_t>(0, size() - pageAt)));
            if (!file_.readAt(pageAt, std::span<uint8_t>(page->bytes.data(), page->count))) return false;
            page->at = pageAt;
        }
        const uint8_t* in = within(page->bytes.data(), page->at, page->count, offset, out.size());
        if (!in) return false;
        std::memcpy(out.data(), in, out.size());
        return true;
    }
    const uint8_t* inMemory() const override { return file_.inMemory(); }
    int64_t dataFrom(int64_t offset) const override { return file_.dataFrom(offset); }

private:
    // Small pages, many of them: a header's table is first read for its
    // first entries only (finder/gemheader.cpp).
    static constexpr int64_t kPageBytes = 64;
    static constexpr int kPageBits = 12;
    struct Page {
        int64_t at = -1;
        size_t count = 0;
        std::array<uint8_t, kPageBytes> bytes;
    };

    // Where `count` bytes at `offset` are in the `held` bytes from `from`.
    static const uint8_t* within(const uint8_t* bytes, int64_t from, size_t held, int64_t offset, size_t count) {
        if (!bytes || offset < from || offset - from > int64_t(held) || int64_t(count) > int64_t(held) - (offset - from))
            return nullptr;
        return bytes + (offset - from);
    }

    const ByteSource& file_;
    const uint8_t* bytes_ = nullptr;
    int64_t from_ = 0;
    size_t count_ = 0;
    mutable std::vector<Page> pages_;  // 2^kPageBits of them once one is needed, by a hash of their place
};

}  // namespace

class PieceJudge::Reading {
public:
    Reading(const ByteSource& source, unsigned wanted, const PointerBases& bases)
        : source_(source), piece_(source), bases_(bases), wanted_(wanted) {
        for (const FontKind& kind : kFontKinds) signatures_.push_back(GetSignatureBySize(kind.layout.height));
    }

    PieceFindings judge(int64_t pieceStart, int64_t pieceEnd) {
        found_ = {};
        shapes_.clear(), holdsByLook_.clear();
        const int64_t size = source_.size();
        const int64_t from = std::max<int64_t>(0, pieceStart - kBefore), to = std::min(size, pieceEnd + kAfter);
        // Zeros hold no font and no header: a hole of gibibytes need not
        // be read as zeros.
        if (source_.dataFrom(from) >= to) {
            found_.hole = true;
            return std::move(found_);
        }
        load(from, to);
        forEachCandidate(view_, viewSize_, size_t(pieceStart - bufferStart_), size_t(pieceEnd - bufferStart_), wanted_,
                         [&](size_t i, CandidateMask mask, uint32_t spaceCells) {
                             const int64_t offset = bufferStart_ + int64_t(i);
                             for (int k = 0; k < int(kFontKinds.size()); ++k)
                                 if ((mask & signatureAt(size_t(k))) && fontAfterSignature(k, offset))
                                     found_.lines.push_back(fontLine(offset, kFontKinds[size_t(k)].layout, FindMethod::Signature));
                             if (mask & kMayBeGemHeader) tryHeader(offset);
                             if (mask & kMayBePsfHeader) tryPsfHeader(offset);
                             if (mask & kMayBeStream) tryStream(offset);
                             for (int k = 0; k < int(kFontKinds.size()); ++k)
                                 if (mask >> k & 1) tryShape(k, offset);
                             for (size_t c = 0; c < kGlyphAfterGlyphCells.size(); ++c)
                                 if (spaceCells >> c & 1) tryGlyphAfterGlyph(kGlyphAfterGlyphCells[c], offset);
                         },
                         bits_);
        return std::move(found_);
    }

private:
    const uint8_t* at(int64_t offset) const { return view_ + (offset - bufferStart_); }
    int64_t bufferEnd() const { return bufferStart_ + int64_t(viewSize_); }

    // Makes the bytes [from, to) at hand: in place when the source is in
    // memory, else in the buffer, keeping what the last piece read.
    void load(int64_t from, int64_t to) {
        if (const uint8_t* memory = source_.inMemory()) {
            view_ = memory + from, viewSize_ = size_t(to - from), bufferStart_ = from;
            return;
        }
        readPiece(from, to);
        piece_.show(view_, bufferStart_, viewSize_);
    }

    void readPiece(int64_t from, int64_t to) {
        int64_t readFrom = from;
        if (viewSize_ > 0 && from >= bufferStart_ && from < bufferEnd()) {
            const int64_t kept = std::min(bufferEnd(), to) - from;
            std::memmove(buffer_.data(), at(from), size_t(kept));
            readFrom = from + kept;
        }
        buffer_.resize(size_t(to - from));
        bufferStart_ = from;
        view_ = buffer_.data(), viewSize_ = buffer_.size();
        if (readFrom < to && !source_.readAt(readFrom, std::span<uint8_t>(buffer_.data() + (readFrom - from),
                                                                          size_t(to - readFrom))))
            throw GlyphError(kStreamReadError);
    }

    bool hasSignatureAt(int kind, int64_t offset) const {
        const std::vector<uint8_t>& signature = signatures_[size_t(kind)];
        return offset >= bufferStart_ && offset + int64_t(signature.size()) <= bufferEnd() &&
               std::memcmp(at(offset), signature.data(), signature.size()) == 0;
    }

    bool signedFontAt(int k, int64_t offset) const {
        return hasSignatureAt(k, offset) && fontAfterSignature(k, offset);
    }

    // A signature is a line only where a font follows it: the short ones
    // turn up by chance in any large file.
    bool fontAfterSignature(int k, int64_t offset) const {
        const FontKind& kind = kFontKinds[size_t(k)];
        return fits(kind, offset) && looksLikeFontAfterSignature(kind.layout, at(offset));
    }

    void tryHeader(int64_t offset) {
        std::optional<GemFontHeader> header =
            findGemHeaderAt(piece_, offset, std::span<const uint8_t, kGemHeaderBytes>(at(offset), kGemHeaderBytes), bases_);
        if (!header) return;
        found_.lines.push_back({offset, FoundWhat::GemHeader, {}, FindMethod::Header, header, std::nullopt});
        if (header->kind && header->dataAt)
            found_.lines.push_back({*header->dataAt, FoundWhat::Font, header->kind->layout, FindMethod::Header, header, std::nullopt});
    }

    // A PSF header's line, and its glyphs' as a font of its layout.
    void tryPsfHeader(int64_t offset) {
        const std::span<const uint8_t> window(at(offset), size_t(bufferEnd() - offset));
        const std::optional<PsfHeader> header = psfHeaderAt(window, source_.size() - offset);
        if (!header) return;
        found_.lines.push_back({offset, FoundWhat::PsfHeader, layoutOf(*header), FindMethod::Header, std::nullopt, header});
        found_.lines.push_back({offset + header->glyphsAt, FoundWhat::Font, layoutOf(*header), FindMethod::Header, std::nullopt, header});
    }

    // A compressed stream that starts to decode; the search opens it after
    // the file's own lines.
    void tryStream(int64_t offset) {
        if (offset - 4 >= bufferStart_ && pngRowsAfter(std::span(at(offset - 4), 4))) return;
        const std::span<const uint8_t> window(at(offset), std::min(size_t(bufferEnd() - offset), kStreamTrialBytes));
        if (streamHeldAt(window)) found_.streams.push_back(offset);
    }

    static FoundFont fontLine(int64_t offset, const Layout& layout, FindMethod method) {
        return {offset, FoundWhat::Font, layout, method, std::nullopt, std::nullopt};
    }

    // A font stored glyph after glyph whose space glyph may be at `space`:
    // a line when its look says so and no reading a few rows up or down
    // says so better (finder/glyphafterglyph.h).
    void tryGlyphAfterGlyph(const Cell& cell, int64_t space) {
        const FileWindow window{view_, bufferStart_, bufferEnd()};
        if (std::optional<GlyphAfterGlyphFont> font = judgeGlyphAfterGlyph(window, cell, space))
            found_.survivors.push_back({font->offset, font->offset + font->layout.byteLength(), font->layout, font->evidence});
    }

    void tryShape(int k, int64_t offset) {
        const FontKind& kind = kFontKinds[size_t(k)];
        // Most offsets fail on their look, before anything is kept of them.
        const std::optional<ShapeEvidence> evidence = judgeShape(kind.layout, at(offset));
        if (!evidence) return;
        shapes_.emplace(std::pair(k, offset), evidence);
        if (!holdsItsPlace(k, offset, *evidence)) return;
        found_.survivors.push_back({offset, offset + kind.layout.byteLength(), kind.layout, *evidence});
    }

    // Whether the reading at `offset` is the font rather than any reading a
    // few scan lines up or down that looks like one too, of which only one
    // is the font. Readings more than half a font's height away share too
    // few lines with it to tell that way: they are another font's, or
    // overlap this one for the survivors to decide. Fonts stored back to
    // back, or a few blank lines apart, hold each other in place: the lines
    // one reading has and its rival lacks may lie in a font beyond it that
    // holds its own place by its look; when one reading's do and the
    // other's do not, the other is the font, however well those lines join
    // its glyphs. Else the look decides.
    bool holdsItsPlace(int k, int64_t offset, const ShapeEvidence& evidence) const {
        const FontKind& kind = kFontKinds[size_t(k)];
        for (int lines = -kind.layout.height / 2; lines <= kind.layout.height / 2; ++lines) {
            if (lines == 0) continue;
            const int64_t other = offset + int64_t(lines) * kind.layout.bytesPerRow;
            if (!fits(kind, other)) continue;
            if (signedFontAt(k, other)) return false;  // that reading is the one with a line
            const std::optional<ShapeEvidence>& otherEvidence = shapeAt(k, other);
            if (!otherEvidence) continue;
            const int towardOther = lines < 0 ? -1 : 1;
            const bool mineClaimed = claimedBeyond(k, offset, -towardOther, other);
            const bool theirsClaimed = claimedBeyond(k, other, towardOther, offset);
            if (mineClaimed != theirsClaimed) {
                if (mineClaimed) return false;
                continue;
            }
            if (compareReadings(k, offset, evidence, other, *otherEvidence) != winsOver(offset, other)) return false;
        }
        return true;
    }

    // Whether the reading at `offset` is the font by its look alone, rather
    // than any reading a few scan lines up or down: what a font beyond a
    // rival needs to claim its lines. Judged once a piece.
    bool holdsByLook(int k, int64_t offset) const {
        const auto key = std::pair(k, offset);
        if (const auto known = holdsByLook_.find(key); known != holdsByLook_.end()) return known->second;
        const FontKind& kind = kFontKinds[size_t(k)];
        bool holds = shapeAt(k, offset).has_value();
        for (int lines = -kind.layout.height / 2; holds && lines <= kind.layout.height / 2; ++lines) {
            const int64_t other = offset + int64_t(lines) * kind.layout.bytesPerRow;
            if (lines == 0 || !fits(kind, other)) continue;
            if (signedFontAt(k, other)) holds = false;
            else if (const std::optional<ShapeEvidence>& otherEvidence = shapeAt(k, other))
                holds = compareReadings(k, offset, *shapeAt(k, offset), other, *otherEvidence) == winsOver(offset, other);
        }
        holdsByLook_.emplace(key, holds);
        return holds;
    }

    // The verdict that says the reading at `offset` is the font rather than the one at `other`.
    static ShiftVerdict winsOver(int64_t offset, int64_t other) {
        return other < offset ? ShiftVerdict::Lower : ShiftVerdict::Upper;
    }

    // Which of the readings at `offset` and `other`, a few scan lines apart,
    // is the font by their look. Each comes with the readings a whole font's
    // length on from it that look like fonts too, as fonts stored back to
    // back would: the one whose chain holds a font more is the font (the
    // other's extra lines are that font's); chains of the same length are
    // told apart by the lines at their ends, else by the lines the two
    // readings themselves do not share (finder/rowshift.h).
    ShiftVerdict compareReadings(int k, int64_t offset, const ShapeEvidence& evidence, int64_t other,
                                 const ShapeEvidence& otherEvidence) const {
        const FontKind& kind = kFontKinds[size_t(k)];
        const int64_t length = kind.layout.byteLength();
        const int64_t upper = std::min(offset, other), lower = std::max(offset, other);
        const ShapeEvidence& lowerEvidence = other < offset ? evidence : otherEvidence;
        auto font = [&](int64_t at) { return fits(kind, at) && shapeAt(k, at).has_value(); };
        int64_t up = 0, down = 0;  // fonts before and after both readings, in both chains
        while (font(upper - (up + 1) * length) && font(lower - (up + 1) * length)) ++up;
        while (font(upper + (down + 1) * length) && font(lower + (down + 1) * length)) ++down;
        // The upper reading's extra lines are the top of its first font,
        // which a font just before the lower chain holds; the lower one's
        // the bottom of its last, which a font just after the upper chain
        // holds.
        const bool upperLinesTaken = font(lower - (up + 1) * length) && !font(upper - (up + 1) * length);
        const bool lowerLinesTaken = font(upper + (down + 1) * length) && !font(lower + (down + 1) * length);
        if (upperLinesTaken != lowerLinesTaken) return upperLinesTaken ? ShiftVerdict::Lower : ShiftVerdict::Upper;

        const int lines = int((lower - upper) / kind.layout.bytesPerRow);
        if (up > 0 || down > 0) {
            const ShapeEvidence& lowerLast = down == 0 ? lowerEvidence : *shapeAt(k, lower + down * length);
            const ShiftVerdict ends =
                compareChainShift(kind.layout, at(upper - up * length), at(upper + down * length), lines, lowerLast);
            // A chain wins only over a reading that overlaps it: the upper
            // reading overlaps the font before the lower one, the lower
            // reading the font after the upper one. The other way round
            // the losing reading still fits beside the winner's fonts, a
            // few blank lines apart, and only its own lines can tell.
            if ((ends == ShiftVerdict::Lower && up > 0) || (ends == ShiftVerdict::Upper && down > 0)) return ends;
        }
        return compareRowShift(kind.layout, at(upper), lines, lowerEvidence);
    }

    // Whether a font that holds its place by its look (or a signature)
    // overlaps the reading at `rival` from beyond it, seen from `offset`
    // (`direction` -1: above, 1: below), without overlapping the reading at
    // `offset`.
    bool claimedBeyond(int k, int64_t rival, int direction, int64_t offset) const {
        const FontKind& kind = kFontKinds[size_t(k)];
        const int64_t length = int64_t(kind.layout.height) * kind.layout.bytesPerRow;
        for (int lines = 1; lines < kind.layout.height; ++lines) {
            const int64_t beyond = rival + int64_t(direction * lines) * kind.layout.bytesPerRow;
            if ((beyond > offset ? beyond - offset : offset - beyond) < length) continue;
            if (!fits(kind, beyond)) break;
            if (signedFontAt(k, beyond) || holdsByLook(k, beyond)) return true;
        }
        return false;
    }

    // The look of the reading of kind `k` at `offset`, judged once a piece.
    const std::optional<ShapeEvidence>& shapeAt(int k, int64_t offset) const {
        const auto key = std::pair(k, offset);
        if (const auto known = shapes_.find(key); known != shapes_.end()) return known->second;
        return shapes_.emplace(key, judgeShape(kFontKinds[size_t(k)].layout, at(offset))).first->second;
    }

    bool fits(const FontKind& kind, int64_t offset) const {
        return offset >= bufferStart_ && offset + int64_t(kind.layout.height) * kind.layout.bytesPerRow <= bufferEnd();
    }

    const ByteSource& source_;
    PieceSource piece_;  // source_ through the piece in hand
    PointerBases bases_;
    std::vector<std::vector<uint8_t>> signatures_;
    CandidateMask wanted_;
    std::vector<uint8_t> buffer_;
    ByteBits bits_;  // the first look's maps of the piece in hand
    const uint8_t* view_ = nullptr;  // the bytes from bufferStart_ on
    size_t viewSize_ = 0;
    int64_t bufferStart_ = 0;
    PieceFindings found_;
    // The looks of the TOS kinds' readings judged in the piece in hand.
    mutable std::map<std::pair<int, int64_t>, std::optional<ShapeEvidence>> shapes_;
    mutable std::map<std::pair<int, int64_t>, bool> holdsByLook_;
};

PieceJudge::PieceJudge(const ByteSource& file, unsigned wanted, const PointerBases& bases)
    : reading_(std::make_unique<Reading>(file, wanted, bases)) {}

PieceJudge::~PieceJudge() = default;

PieceFindings PieceJudge::judge(int64_t pieceStart, int64_t pieceEnd) { return reading_->judge(pieceStart, pieceEnd); }

}  // namespace glyph
