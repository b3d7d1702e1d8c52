"""Pictures and sounds for the end-to-end checks: raw pixels through
ImageMagick, sample WAV files through a small RIFF reader, and the sound
comparisons."""

import array
import math
import os
import shutil
import struct
import subprocess

CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
IDENTIFY = "/usr/bin/identify" if os.path.exists("/usr/bin/identify") else "identify"


class Image:
    """8-bit RGB pixels, row-major."""

    def __init__(self, width, height, rgb, path=None):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @staticmethod
    def load(path, background=None):
        """Any picture ImageMagick reads. With `background` (an "#rrggbb" text)
        transparent parts are laid over that colour, as a window does."""
        out = subprocess.run([IDENTIFY, "-format", "%w %h\n", path], check=True,
                             capture_output=True, text=True, timeout=30).stdout.split()
        w, h = int(out[0]), int(out[1])
        cmd = [CONVERT, path]
        if background:
            cmd += ["-background", background, "-alpha", "remove", "-alpha", "off"]
        cmd += ["-depth", "8", "rgb:-"]
        rgb = subprocess.run(cmd, check=True, capture_output=True, timeout=60).stdout
        if len(rgb) != w * h * 3:
            raise RuntimeError("unexpected pixel data size for " + path)
        return Image(w, h, rgb, path)

    def same_as(self, other):
        return (self.width, self.height, self.rgb) == (other.width, other.height, other.rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def region(self, x, y, w, h):
        rows = []
        for yy in range(y, y + h):
            i = (yy * self.width + x) * 3
            rows.append(self.rgb[i:i + w * 3])
        return b"".join(rows)


def mean_abs_diff(a, b):
    """Mean absolute difference of two equal-sized byte strings of pixels."""
    if len(a) != len(b) or not a:
        raise ValueError("regions differ in size")
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def changed_pixels(a, b, threshold=40):
    """How many pixels of two equal-sized RGB regions differ by more than
    `threshold` in some channel: text or a thumb drawn over a picture shows
    as a cluster of such pixels, smooth shading does not."""
    n = 0
    for i in range(0, len(a), 3):
        if (abs(a[i] - b[i]) > threshold or abs(a[i + 1] - b[i + 1]) > threshold
                or abs(a[i + 2] - b[i + 2]) > threshold):
            n += 1
    return n


def region_diff(img_a, ax, ay, img_b, bx, by, w, h):
    return mean_abs_diff(img_a.region(ax, ay, w, h), img_b.region(bx, by, w, h))


def crop(src_png, dst_png, x, y, w, h, scale=4):
    subprocess.run([CONVERT, src_png, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                    "-scale", "%d%%" % (scale * 100), dst_png], check=True, timeout=60)


def have_imagemagick():
    return shutil.which(CONVERT) is not None and shutil.which(IDENTIFY) is not None


# ----------------------------------------------------------------------------
# Sound


def read_wav_mono(path):
    """(rate, array('f') of the channel mean) of a PCM WAV file; 8/16/24/32-bit
    integers and 32-bit floats."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + " is not a RIFF/WAVE file")
    pos, fmt, pcm, subformat = 12, None, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if len(body) >= 26:
                subformat = struct.unpack("<H", body[24:26])[0]
        elif cid == b"data":
            pcm = body
        pos += 8 + size + (size & 1)
    if fmt is None or pcm is None:
        raise ValueError(path + " has no fmt or data chunk")
    tag, channels, rate, _brate, _align, bits = fmt
    if tag == 0xFFFE and subformat is not None:
        tag = subformat
    n = len(pcm) // (bits // 8)
    if tag == 3 and bits == 32:
        vals = array.array("f")
        vals.frombytes(pcm[:n * 4])
    elif bits == 16:
        vals = array.array("h")
        vals.frombytes(pcm[:n * 2])
        vals = array.array("f", (v / 32768.0 for v in vals))
    elif bits == 8:
        vals = array.array("f", ((b - 128) / 128.0 for b in pcm[:n]))
    elif bits == 24:
        vals = array.array("f", (int.from_bytes(pcm[i:i + 3], "little", signed=True) / 8388608.0
                                 for i in range(0, n * 3, 3)))
    elif bits == 32:
        vals = array.array("i")
        vals.frombytes(pcm[:n * 4])
        vals = array.array("f", (v / 2147483648.0 for v in vals))
    else:
        raise ValueError("unsupported WAV sample format in " + path)
    frames = len(vals) // channels
    mono = array.array("f", (sum(vals[i * channels:(i + 1) * channels]) / channels for i in range(frames)))
    return rate, mono


def resample_linear(x, ratio, length):
    """What a sampler voice plays: the source read at `ratio` source samples per
    output sample, linearly interpolated."""
    out = array.array("f")
    for i in range(length):
        p = i * ratio
        j = int(p)
        if j + 1 >= len(x):
            break
        f = p - j
        out.append(x[j] * (1.0 - f) + x[j + 1] * f)
    return out


def attack(x, length):
    """What a sampler voice's linear attack of `length` output samples does to
    the start of a sound: the strike of a recording is faded in, not heard."""
    return array.array("f", (v * min(1.0, (i + 1) / float(length)) for i, v in enumerate(x)))


def onset(x, fraction=0.02):
    """Index of the first sample whose magnitude reaches `fraction` of the peak."""
    peak = max((abs(v) for v in x), default=0.0)
    if peak == 0:
        return None
    limit = peak * fraction
    for i, v in enumerate(x):
        if abs(v) >= limit:
            return i
    return None


def _ncc(seg, ref):
    e1 = math.sqrt(sum(v * v for v in seg))
    e2 = math.sqrt(sum(v * v for v in ref))
    if e1 == 0 or e2 == 0:
        return 0.0
    return sum(a * b for a, b in zip(seg, ref)) / (e1 * e2)


def best_correlation(recorded, reference, length=2048, search=64):
    """Normalised cross-correlation of the start of `reference` with the hit in
    `recorded`: both are aligned on their onsets, then the best of the shifts
    within +-`search` samples is taken (onsets of different gains and of the
    voice's short attack ramp do not line up exactly). 1.0 means the recording
    is the reference, scaled."""
    ro, fo = onset(recorded), onset(reference)
    if ro is None or fo is None:
        return 0.0, 0
    ref = reference[fo:fo + length]
    best, best_shift = -1.0, 0
    for shift in range(-search, search + 1):
        start = ro + shift
        if start < 0:
            continue
        seg = recorded[start:start + len(ref)]
        if len(seg) < len(ref):
            continue
        c = _ncc(seg, ref)
        if c > best:
            best, best_shift = c, shift
    return best, best_shift
