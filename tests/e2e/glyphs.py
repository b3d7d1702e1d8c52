"""Reads the track number off a screenshot without OCR: the text is what the
screenshot adds to the background picture; the candidates "1" to "20" are
drawn by ImageMagick in the system's sans-serif font at a few sizes; the
closest candidate (normalised correlation of the inked pixels, aligned on their
bounding boxes) is the number shown. Fonts differ in detail from JUCE's
rendering, but a "5" is never closer to a drawn "13" or "1" than to a "5"."""

import math
import shutil
import subprocess

import media
from common import check

CELL = 48
SIZES = (12, 13, 14, 15, 16, 17)
INK = 60


def _font():
    if not shutil.which("fc-match"):
        return None
    r = subprocess.run(["fc-match", "-f", "%{file}", "sans-serif"], capture_output=True, text=True, timeout=30)
    return r.stdout.strip() or None


def _bbox(mask, w, h):
    xs = [i % w for i, v in enumerate(mask) if v > INK]
    ys = [i // w for i, v in enumerate(mask) if v > INK]
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def _render(texts, font):
    """All candidates in one ImageMagick call: one cell per (text, size)."""
    cols = len(texts)
    width, height = cols * CELL, len(SIZES) * CELL
    cmd = [media.CONVERT, "-size", "%dx%d" % (width, height), "xc:black", "-fill", "white", "-font", font]
    for r, size in enumerate(SIZES):
        cmd += ["-pointsize", str(size)]
        for c, text in enumerate(texts):
            cmd += ["-annotate", "+%d+%d" % (c * CELL + 8, r * CELL + 8 + size), text]
    cmd += ["-depth", "8", "gray:-"]
    raw = subprocess.run(cmd, check=True, capture_output=True, timeout=60).stdout
    cells = {}
    for r, size in enumerate(SIZES):
        for c, text in enumerate(texts):
            cells[(text, size)] = [raw[(r * CELL + y) * width + c * CELL + x]
                                   for y in range(CELL) for x in range(CELL)]
    return cells


def _crop(mask, w, box, bw, bh):
    x0, y0 = box[0], box[1]
    out = []
    for y in range(y0, y0 + bh):
        for x in range(x0, x0 + bw):
            out.append(mask[y * w + x] if 0 <= x < w and 0 <= y * w + x < len(mask) and y >= 0 else 0)
    return out


def _ncc(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    da = math.sqrt(sum((x - ma) ** 2 for x in a))
    db = math.sqrt(sum((y - mb) ** 2 for y in b))
    return num / (da * db) if da and db else 0.0


def read_number(img, ox, oy, picture, rect):
    """(best text, score, runner-up text, score), or None without a font."""
    font = _font()
    if font is None:
        return None
    x, y, w, h = rect
    shot = img.region(ox + x, oy + y, w, h)
    pic = picture.region(x, y, w, h)
    mask = [max(abs(shot[i] - pic[i]), abs(shot[i + 1] - pic[i + 1]), abs(shot[i + 2] - pic[i + 2]))
            for i in range(0, len(shot), 3)]
    box = _bbox(mask, w, h)
    check(box is not None, "no text in the number label")
    texts = [str(n) for n in range(1, 21)]
    cells = _render(texts, font)
    scores = {}
    for (text, _size), cell in cells.items():
        cbox = _bbox(cell, CELL, CELL)
        if cbox is None or abs(cbox[2] - box[2]) > 3 or abs(cbox[3] - box[3]) > 3:
            continue
        bw, bh = max(box[2], cbox[2]) + 2, max(box[3], cbox[3]) + 2
        a = _crop(mask, w, (box[0] - 1, box[1] - 1), bw, bh)
        best = -1.0
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                b = _crop(cell, CELL, (cbox[0] - 1 + dx, cbox[1] - 1 + dy), bw, bh)
                best = max(best, _ncc(a, b))
        scores[text] = max(scores.get(text, -1.0), best)
    check(scores, "no candidate number has the size of the label's text (%dx%d px)" % (box[2], box[3]))
    ranked = sorted(scores.items(), key=lambda kv: -kv[1])
    runner = ranked[1] if len(ranked) > 1 else ("-", 0.0)
    return ranked[0][0], ranked[0][1], runner[0], runner[1]


def check_number(app, img, picture, rect, expected):
    result = read_number(img, app.editor_offset[0], app.editor_offset[1], picture, rect)
    if result is None:
        return "(no sans-serif font for ImageMagick: the number was compared, not read)"
    best, score, runner, runner_score = result
    check(best == expected, "the number label reads as %r (%.2f), not %r; next best %r (%.2f)"
          % (best, score, expected, runner, runner_score))
    return "number label reads %r (match %.2f; next best %r %.2f)" % (best, score, runner, runner_score)
