#!/usr/bin/python3
"""Reads sfnt font files (TrueType, WOFF2, bitmap-only OpenType) with
fontTools, as font editors and build tools read them, and prints one line
per file: "PATH: ok", or "PATH:" and each problem found.

    sfntcheck.py PATH:WIDTH:HEIGHT...

WIDTH and HEIGHT are the cell the font was made from, in pixels."""

import io
import struct
import sys

from fontTools.ttLib import TTFont

SFNT_CHECKSUM = 0xB1B0AFBA
NAME_IDS = (1, 2, 3, 4, 5, 6, 10)
POSTSCRIPT_RESERVED = set("[](){}<>/% ")


def table_xml(font, tag):
    out = io.StringIO()
    font.saveXML(out, tables=[tag], newlinestr="\n")
    return out.getvalue()


def file_problems(path, bytes_):
    if bytes_[:4] == b"wOF2":
        return []
    padded = bytes_ + b"\0" * (-len(bytes_) % 4)
    total = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
    return [] if total == SFNT_CHECKSUM else ["the file sums to %08X, not %08X" % (total, SFNT_CHECKSUM)]


def round_trip_problems(font):
    """Every table read, written again and read back the same."""
    problems = []
    tags = sorted(tag for tag in font.keys() if tag != "GlyphOrder")
    before = {tag: table_xml(font, tag) for tag in tags}
    again = io.BytesIO()
    font.flavor = None
    font.save(again)
    again.seek(0)
    reread = TTFont(again, checkChecksums=2)
    # Saving sets head's adjustment for the file fontTools wrote.
    reread["head"].checkSumAdjustment = font["head"].checkSumAdjustment
    for tag in tags:
        if table_xml(reread, tag) != before[tag]:
            problems.append("table %s reads differently after a round trip" % tag)
    return problems


def metric_problems(font, width, height):
    problems = []
    head, hhea, os2, post = font["head"], font["hhea"], font["OS/2"], font["post"]
    upem = head.unitsPerEm
    if upem % height:
        problems.append("units per em %d is no multiple of the cell height %d" % (upem, height))
    if head.lowestRecPPEM != height:
        problems.append("lowestRecPPEM %d, not %d" % (head.lowestRecPPEM, height))
    unit = upem // height
    if hhea.ascent - hhea.descent != upem or hhea.lineGap != 0:
        problems.append("hhea ascent/descent/gap %d/%d/%d" % (hhea.ascent, hhea.descent, hhea.lineGap))
    if (os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap) != (hhea.ascent, hhea.descent, 0):
        problems.append("OS/2 typographic metrics differ from hhea's")
    if (os2.usWinAscent, -os2.usWinDescent) != (hhea.ascent, hhea.descent):
        problems.append("OS/2 Windows metrics differ from hhea's")
    if hhea.ascent % unit or hhea.descent % unit:
        problems.append("the baseline lies between pixel rows")
    if os2.version < 4 or not os2.fsSelection & 0x80:
        problems.append("USE_TYPO_METRICS is not set")
    if head.yMax > os2.usWinAscent or -head.yMin > os2.usWinDescent:
        problems.append("glyphs reach past the Windows ascent or descent")
    # Monospaced, as each client checks it.
    advances = {advance for advance, _ in font["hmtx"].metrics.values()}
    if advances != {width * unit}:
        problems.append("advances %s, not %d" % (sorted(advances), width * unit))
    if post.isFixedPitch != 1:
        problems.append("post.isFixedPitch is %d" % post.isFixedPitch)
    if os2.panose.bProportion != 9:
        problems.append("PANOSE proportion %d, not monospaced (9)" % os2.panose.bProportion)
    if os2.xAvgCharWidth != width * unit:
        problems.append("xAvgCharWidth %d" % os2.xAvgCharWidth)
    return problems


def outline_problems(font):
    problems = []
    if "glyf" not in font:
        if "EBDT" not in font or "EBLC" not in font:
            problems.append("neither outlines nor bitmaps")
        if font["maxp"].tableVersion != 0x5000:
            problems.append("a bitmap-only font with maxp version %X" % font["maxp"].tableVersion)
        return problems
    glyf, maxp, head = font["glyf"], font["maxp"], font["head"]
    most_points = most_contours = 0
    box = None
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite():
            problems.append("%s is composite" % name)
            continue
        if glyph.numberOfContours == 0:
            continue
        coordinates, ends, flags = glyph.getCoordinates(glyf)
        most_points = max(most_points, len(coordinates))
        most_contours = max(most_contours, len(ends))
        if any(not flag & 1 for flag in flags):
            problems.append("%s has off-curve points" % name)
        glyph.recalcBounds(glyf)
        bounds = (glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax)
        box = bounds if box is None else (min(box[0], bounds[0]), min(box[1], bounds[1]),
                                          max(box[2], bounds[2]), max(box[3], bounds[3]))
    if (maxp.maxPoints, maxp.maxContours) != (most_points, most_contours):
        problems.append("maxp says %d points and %d contours, the glyphs have %d and %d"
                        % (maxp.maxPoints, maxp.maxContours, most_points, most_contours))
    if box is not None and box != (head.xMin, head.yMin, head.xMax, head.yMax):
        problems.append("head's bounds %s are not the glyphs' %s" % ((head.xMin, head.yMin, head.xMax, head.yMax), box))
    return problems


def name_problems(font):
    """Each name on the Unicode and Windows platforms alike, and on the
    Macintosh platform the same when Mac Roman can say it, else not at all."""
    problems = []
    name = font["name"]
    for name_id in NAME_IDS:
        windows, unicode = name.getName(name_id, 3, 1, 0x409), name.getName(name_id, 0, 3, 0)
        if windows is None or unicode is None:
            problems.append("name %d is missing on the Windows or the Unicode platform" % name_id)
            continue
        text = windows.toUnicode()
        if unicode.toUnicode() != text:
            problems.append("name %d differs between the Unicode and Windows platforms" % name_id)
        mac = name.getName(name_id, 1, 0, 0)
        try:
            text.encode("mac_roman")
        except UnicodeEncodeError:
            if mac is not None:
                problems.append("a Macintosh name %d for %r, which Mac Roman cannot say" % (name_id, text))
            continue
        if mac is None or mac.toUnicode() != text:
            problems.append("the Macintosh name %d is missing or differs" % name_id)
    postscript = name.getName(6, 3, 1, 0x409)
    if postscript is not None:
        text = postscript.toUnicode()
        if len(text) > 63 or any(c in POSTSCRIPT_RESERVED or not 32 < ord(c) < 127 for c in text):
            problems.append("PostScript name %r" % text)
    return problems


def cmap_problems(font):
    problems = []
    cmap = font["cmap"]
    for platform, encoding in ((0, 3), (3, 1)):
        table = cmap.getcmap(platform, encoding)
        if table is None or table.format != 4:
            problems.append("no format 4 map on platform %d encoding %d" % (platform, encoding))
    best = cmap.getBestCmap() or {}
    if any(code > 0xFFFF for code in best):
        table = cmap.getcmap(3, 10)
        if table is None or table.format != 12:
            problems.append("characters past U+FFFF without a format 12 map")
    order = font.getGlyphOrder()
    if order[0] != ".notdef":
        problems.append("glyph 0 is %s" % order[0])
    return problems


def check(argument):
    path, width, height = argument.rsplit(":", 2)
    width, height = int(width), int(height)
    with open(path, "rb") as f:
        bytes_ = f.read()
    try:
        font = TTFont(io.BytesIO(bytes_), checkChecksums=2, recalcTimestamp=False)
        problems = file_problems(path, bytes_)
        for tag in font.keys():
            font[tag]
        problems += metric_problems(font, width, height)
        problems += outline_problems(font)
        problems += name_problems(font)
        problems += cmap_problems(font)
        problems += round_trip_problems(font)
    except Exception as error:  # fontTools refusing the file is the finding
        problems = ["fontTools: %s: %s" % (type(error).__name__, error)]
    return "%s: %s" % (path, "; ".join(problems) if problems else "ok")


if __name__ == "__main__":
    for argument in sys.argv[1:]:
        print(check(argument))
