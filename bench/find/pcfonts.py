#!/usr/bin/env python3
"""Recall and false lines of `find` on PC fonts stored glyph after glyph.

Every console font of FONTS (a folder of .psf.gz files) whose cell `find`
searches is planted, without its header, at an odd offset in a slice of
each filler file: all 256 glyphs, the first 128, and the 96 from the space.
A hit is the line naming the planted font's layout at its offset; a line
of the same cell within the planted font names it with another glyph count
(its 96 glyphs from the space, say); every other line that the slice alone
does not give is a false line.

    pcfonts.py CLI FONTS FILLER...
"""
import gzip
import os
import random
import struct
import subprocess
import sys
import tempfile


def read_psf(data):
    """The glyph bytes, width and height of a PSF1 or PSF2 font."""
    if data[:2] == b'\x36\x04':
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        return data[4:4 + count * height], 8, height
    if data[:4] == b'\x72\xb5\x4a\x86':
        header, _flags, count, size, height, width = struct.unpack('<IIIIII', data[8:32])
        return data[header:header + count * size], width, height
    return None


def searched(width, height):
    return (width == 8 and 6 <= height <= 16) or (width == 16 and 12 <= height <= 32)


def find_lines(cli, paths):
    lines = {}
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        out = subprocess.run([cli, 'find'] + batch, capture_output=True, text=True).stdout
        for line in out.splitlines():
            name, rest = line.split(': ', 1)
            lines.setdefault(name, []).append(rest)
    return lines


def main():
    cli, fonts_folder, fillers = sys.argv[1], sys.argv[2], sys.argv[3:]
    rng = random.Random(16)
    sets = {'256': (0, 256, ''), '128': (0, 128, '-128'), '96': (32, 96, '-96@32')}
    with tempfile.TemporaryDirectory() as work:
        planted = {}  # path: (expected line, filler slice alone)
        for font in sorted(os.listdir(fonts_folder)):
            if not font.endswith('.gz'):
                continue
            parsed = read_psf(gzip.open(os.path.join(fonts_folder, font)).read())
            if not parsed or not searched(parsed[1], parsed[2]):
                continue
            glyphs, width, height = parsed
            glyph_bytes = height * ((width + 7) // 8)
            for set_name, (first, count, suffix) in sets.items():
                part = glyphs[first * glyph_bytes:(first + count) * glyph_bytes]
                for filler_path in fillers:
                    filler = open(filler_path, 'rb').read()
                    size = min(len(filler), 3 * len(part) + 8192)
                    start = rng.randrange(0, len(filler) - size + 1)
                    cut = (size // 2) | 1
                    piece = filler[start:start + size]
                    name = f'{font.split(".")[0]}.{set_name}.{os.path.basename(filler_path)}'
                    path = os.path.join(work, name)
                    with open(path, 'wb') as out:
                        out.write(piece[:cut] + part + piece[cut:])
                    with open(path + '.alone', 'wb') as out:
                        out.write(piece)
                    planted[path] = (f'{width}x{height}-glyphs{suffix} {cut:05X} shape', cut, len(part))
        paths = sorted(planted)
        with_font = find_lines(cli, paths)
        alone = find_lines(cli, [p + '.alone' for p in paths])
        hits = {key: [0, 0] for key in sets}
        false_lines = other_counts = 0
        for path in paths:
            expected, cut, length = planted[path]
            set_name = os.path.basename(path).split('.')[1]
            got = with_font.get(path, [])
            hits[set_name][1] += 1
            if expected in got:
                hits[set_name][0] += 1
            else:
                print(f'missed: {os.path.basename(path)}: {expected}')
            # Lines of the slice alone, moved past the font where they lay after the cut.
            before = set()
            for line in alone.get(path + '.alone', []):
                kind, offset, method = line.split(' ', 2)
                at = int(offset, 16)
                before.add(f'{kind} {at + length if at >= cut else at:05X} {method}')
            cell = expected.split('-')[0]
            for line in got:
                if line == expected or line in before:
                    continue
                kind, offset, _method = line.split(' ', 2)
                if kind.startswith(cell + '-glyphs') and cut <= int(offset, 16) < cut + length:
                    other_counts += 1
                    print(f'other glyph count: {os.path.basename(path)}: {line}')
                else:
                    false_lines += 1
                    print(f'false line: {os.path.basename(path)}: {line}')
        for set_name, (hit, total) in hits.items():
            print(f'{set_name} glyphs: {hit} of {total} found at their offset')
        print(f'the planted font with another glyph count (a set of it, at its place): {other_counts}')
        print(f'false lines: {false_lines}')


main()
