#!/usr/bin/env python3
"""Widens a 1280x720 backdrop so that screens from 4:3 to 21:9 show art, not bars.

The 16:9 art keeps its place in the middle (offset 200,120 in a 1680x960 viewBox); each edge's
outermost row or column of pixels is stretched outwards as bands of flat colour, so walls, floors
and sky run on. --tall-only adds rows above and below only (tiles laid side by side).
It made the backdrops' first margins; lines and patterns that reach the picture's edge are drawn
on over those bands by hand (the "margins" and "seams" groups, see assets/README.md). A file that
is already wide is left alone.
Usage: extend.py RASTER FILE.svg [--tall-only]   (RASTER: the built ppm_raster.c)
"""
import re, subprocess, sys

W, H, SX, SY = 1280, 720, 200, 120


def pixels(raster, path):
    data = subprocess.run([raster, path], check=True, capture_output=True).stdout
    head = data.split(b"\n", 3)
    w, h = map(int, head[1].split())
    assert (w, h) == (W, H), path
    body = head[3]
    return lambda x, y: tuple(body[(y * W + x) * 3:(y * W + x) * 3 + 3])


def bands(colours, tolerance=4):
    """Runs of near-equal colours: (start, length, colour)."""
    out, start = [], 0
    for i in range(1, len(colours) + 1):
        if i == len(colours) or max(abs(a - b) for a, b in zip(colours[i], colours[start])) > tolerance:
            run = colours[start:i]
            avg = tuple(sum(c[k] for c in run) // len(run) for k in range(3))
            out.append((start, i - start, avg))
            start = i
    return out


def hexc(c):
    return "#%02x%02x%02x" % c


def main():
    raster, path = sys.argv[1], sys.argv[2]
    tall_only = "--tall-only" in sys.argv
    svg = open(path).read()
    if 'viewBox="0 0 1280 720"' not in svg:
        print(path, "is not a 1280x720 backdrop; left alone")
        return
    px = pixels(raster, path)
    sx = 0 if tall_only else SX
    rects = []
    top = bands([px(x, 0) for x in range(W)])
    bottom = bands([px(x, H - 1) for x in range(W)])
    for s, n, c in top:
        rects.append((sx + s, 0, n, SY + 1, c))
    for s, n, c in bottom:
        rects.append((sx + s, SY + H - 1, n, SY + 1, c))
    if not tall_only:
        for x, col in ((0, 0), (SX + W - 1, W - 1)):
            for s, n, c in bands([px(col, y) for y in range(H)]):
                rects.append((x, SY + s, SX + 1, n, c))
            for y, row in ((0, 0), (SY + H - 1, H - 1)):
                rects.append((x, y, SX + 1, SY + 1, px(col, row)))
    w = W + 2 * sx
    h = H + 2 * SY
    edge = "".join('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x, y, rw, rh, hexc(c))
                   for x, y, rw, rh, c in rects)
    open_tag = re.search(r"<svg[^>]*>", svg).group(0)
    new_tag = open_tag.replace('width="1280"', 'width="%d"' % w).replace('height="720"', 'height="%d"' % h)
    new_tag = new_tag.replace('viewBox="0 0 1280 720"', 'viewBox="0 0 %d %d"' % (w, h))
    inner = svg[svg.index(open_tag) + len(open_tag):svg.rindex("</svg>")]
    defs = ""
    m = re.match(r"\s*<defs>.*?</defs>", inner, re.S)
    if m:
        defs, inner = m.group(0), inner[m.end():]
    out = '%s%s\n<g id="edges">%s</g>\n<g transform="translate(%d,%d)">%s</g>\n</svg>\n' % (
        new_tag, defs, edge, sx, SY, inner)
    open(path, "w").write(out)
    print(path, "%dx%d," % (w, h), len(rects), "edge bands")


main()
