# Lays out a PSF font with a Unicode table in code page 437 order, glyph
# after glyph: each code's glyph is the font's glyph for that character,
# blank where the font has none.
import gzip, struct, sys
def read_psf(path):
    data = gzip.open(path).read() if path.endswith('.gz') else open(path, 'rb').read()
    if data[:2] == b'\x36\x04':
        mode, h = data[2], data[3]; w = 8; n = 512 if mode & 1 else 256; hdr = 4; gb = h
        table = data[hdr + n * gb:]; uni = {}
        i = 0; g = 0
        while g < n and i + 1 < len(table):
            v = struct.unpack_from('<H', table, i)[0]; i += 2
            if v == 0xFFFF: g += 1
            elif v == 0xFFFE:
                while struct.unpack_from('<H', table, i)[0] != 0xFFFF: i += 2
            else: uni.setdefault(v, g)
    else:
        hdr, flags, n, gb, h, w = struct.unpack('<IIIIII', data[8:32])
        table = data[hdr + n * gb:]; uni = {}; g = 0; i = 0
        while g < n and i < len(table):
            if table[i] == 0xFF: g += 1; i += 1; continue
            if table[i] == 0xFE:
                while table[i] != 0xFF: i += 1
                continue
            j = i + 1
            while j < len(table) and 0x80 <= table[j] < 0xC0: j += 1
            uni.setdefault(ord(table[i:j].decode('utf-8')), g); i = j
    return data[hdr:hdr + n * gb], uni, w, h, gb
glyphs, uni, w, h, gb = read_psf(sys.argv[1])
cp437 = [bytes([c]).decode('cp437') for c in range(256)]
# The pictures code page 437 draws at 1..31 and 127.
pictures = '\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC'
for i, ch in enumerate(pictures): cp437[i + 1] = ch
cp437[127] = '\u2302'
out = bytearray(); missing = 0
for c in range(256):
    g = uni.get(ord(cp437[c])) if c else None
    if g is None: out += bytes(gb); missing += c != 0
    else: out += glyphs[g * gb:(g + 1) * gb]
open(sys.argv[2], 'wb').write(out)
print(sys.argv[2], w, h, 'missing', missing)
