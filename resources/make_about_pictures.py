#!/usr/bin/python3
"""Makes the About window's two pictures: about_donate.png and about_badge.png.

Needs Debian's Python 3 with its python3-qrcode package (scripts/install-deps.sh installs it), which
makes the codes; zlib and struct write the PNG files. Remake the pictures with
`/usr/bin/python3 make_about_pictures.py` in this folder, and check that both codes still read back with
`zbarimg about_donate.png` (package zbar-tools). The output is deterministic: with the same Python, zlib
and qrcode the script writes the same bytes again.

about_donate.png  632 x 280, 8-bit RGBA: two QR codes on a light card with a caption. Each code holds a
                  short Chinese note (UTF-8) on how to support Corvelle and where its donation page lives.
about_badge.png   40 x 40, 8-bit RGBA: a circular blue badge with a white note (pressing it plays the tune).

The window's layout gives both files a byte size (300,965 and 841 bytes). The donation picture gets
there through a faint paper grain over the whole card (noise does not compress, so the grain's strength
sets the size) plus a short "Comment" text chunk; the badge gets there through its text chunk alone. The
text chunks end in a few spaces that make up the last bytes.
"""

import base64
import collections
import math
import os
import random
import struct
import sys
import zlib

import qrcode
import qrcode.constants

HERE = os.path.dirname(os.path.abspath(__file__))

DONATE_SIZE = (632, 280)
DONATE_BYTES = 300965
BADGE_SIZE = (40, 40)
BADGE_BYTES = 841

# What the two codes say. Neither names a payment account: both point to the donation page that ships
# with the program (the About window's "捐助" link opens it).
NOTES = (
    "支持 Corvelle：捐助方式见程序自带的 docs/about-donate.html 页面。谢谢！",
    "喜欢 Corvelle？请推荐给朋友。捐助说明见 docs/about-donate.html。",
)

# The caption "扫码了解如何支持 Corvelle" as 8-bit coverage (265 x 28, zlib, base64). Rendered once from
# WenQuanYi Micro Hei (Apache-2.0) at 22 pt with ImageMagick:
#   convert -background black -fill white -font wqy-microhei.ttc -pointsize 22 \
#           label:"扫码了解如何支持 Corvelle" -colorspace gray -depth 8 gray:caption.gray
# and kept here so this script needs nothing beyond the standard library.
CAPTION_SIZE = (265, 28)
CAPTION_COVERAGE = (
    "eNrtmAtUlMcVx2cXAiKrRkGDSUowhMR4EKOoQdumJsYm9qSn2EdMlfa0DTVG7NE21qaKCK3NUxK0NN1UmxjwESpUQpcKKa9y"
    "RAiiqBHEkKAVsDwNkF3YZdn9d2a+13zLLml6kp7kHO45fDN7Z+abO79v7p07EDIu4zIuPmTvCZ9NwffIcveYb/jaXm/tE994"
    "2FvnrWlTfVpSp/+dkqPUdlUEfPYgSkZGqXaYJXkIslRz9au5HhLL1cZa9yKTKYBsLJFlDlcvwxZeyiznSa/27+pOMAuyW5i2"
    "CL4sy8eE/xOI+KdVCSTkgrz+mM2SOLN5z0tWUQaBR7h6C++bSjYUFaOtqKgZ93L1NnyZr1x+l7yob+CFDAjS87EgIqKjo0ux"
    "gD6NQlvAhtIOR1t1cvgnW2wELqhP/eY3mcpHTKbAXM20GwkJMsVji8lkIiSQdboJO0e/cm49LHyT3zfckpqah/W0GotfEfJb"
    "LOAdCocnSCAaGMtLMoi33ZEBJkWex1eDCVmioB2BUsvWLCMlomWK3NUMXK5udeOxTwlEjzTFwag4WWql6Z7FXawIcv2Db/IE"
    "z3HGrY7hpwwcSM/gPcRYdy2I1rMYgz2IIuSK1epysyUl+sMibPMYlAlv2YWF9Dlb8bQOKLWnNMvIysTExHqsp08tTszoQNV8"
    "Vj5p/JRA7Dab29xm84+17SiBOHWF/5qHP9Pnk4jzGLawFpcW8ZqhBVfz8ytwOX87SXCXBYeQAkwi5LXcMjTm5lZhrR6Eha7M"
    "E4R319BZ5hkjDuLk/xY0fIIYFSwlELchnf9ajc0smiNUN+LGP7gGk5XP88szaHwX186OWLa7e+8Ix7A8SRK+Q8iP8E0diBXs"
    "E5Ov7+IyNghlzATmQ39DCH0GKQ1hTswT+sUe7XI0PzNFWmhaQHqn+4EGRPOmQ3wz32vpG3znB6NBaHpfILZC+t47sZz5dZ/e"
    "wAIURIifNSIUT5Mey+Iz1Lr16WlSW5GLRpDtWCqCCLrEQTwHm9XqxH8HQoheFUpDAk4L3VYNO0sPn8fF6XyJ+w+NnKq7LRUp"
    "PKT22SfTk8BpO17Yj12eIAS9Mt0NNyjxq5yBMH7gYp4aRY5gBu3RelpvoN5gFQQhlekh1uflKGyv5Vs4RASxF3kSiDDWpIHY"
    "aefiglT+VbAs4PFMVTapboNMbf6pfYPsmErBm3yJvVdjaHk3zrK2lXiLkCm93ZG05bp7jh6EqJemW3ronxt1p8YqYLCjn0aG"
    "+i7awYScsUHU1+FqjdNC5iI1FBmSNh5p9NnYTQQQft3NEV5BPJqLnjcVqUGWCmJFnprtfVCkTfk6krUfSTCzwq/NNZMtEd/m"
    "2gu4nT73YS0hT0i9M9nZJ4IQ9SzqNwCOV+9TqLdSEP6NA0P7yXrEGWwqnvgxQNRUoaWCgvgjCg/gvNlMOZP9LJuY7ioWQZDN"
    "MaFeQRCS51LjcTmkPM0Q1wTYXg6Ut2pfrWmi0uUAtmnzH8b35XI1W6JDOkdSWDpn7GSekY1ilrrVIFsPQtSbXnwfcP8uTB8j"
    "ot1pfRzElIOyXMQDH+8a80aGrVbQvyXsA0qxchPRnxq+QETZG4Kl2k9wlBWTMtupZTtCiFnbq03KlC/jJW3+CizjZTp+wZbY"
    "LCcaOElzf+RzsrLk6kGIemP7cMH7o4NlUpAEQtVmYv4YIObfid+E9lqOu79CVNeIvepKImWI9A7iDbP5PX2w/DmO8rRk4VDX"
    "DL4fWh3H3mNjVstb1dGRqfrDE2I2Uo77efmSBEI5GM+7Z5IMrOGkHvR6fIp6sjTE66lBPEC8ji/5BPGszNUS9j2igSAz6pCF"
    "vxPvIGws19KBMORjH93Ui6/bl0uKJdPkMX7fncktqtGmnA3nzUJOsYaXR5iLaCCSsY60DE3iDYleQYh6X8enDOJknyTTjiHQ"
    "J4g9+OEaHHik37KVrY65hnQzmVwJdtvw5RqeCVXQCRTe9LjNscrTspV42+ABglQhx6DUf4p9nFe7O1wEEYW8KBxjtQ3s6PAC"
    "QtT7BnHAtAlxWSckmVLd7fvUyMYkKUaspJGHB8t1UgO9XO03UBDH+bEsgLh9WYCXzHJiHobQHjfasmx+odCBWOREDtuj/nFG"
    "Yuq0s6C0AwX6nPHs9Y1SGJ3cwz+938MhehCiXpnuZqt28ZFAsM2uGfXvat8gTnxElDxCdA2aTDVVYJ9Bf/sM9Z1ixxymvT7c"
    "EzsKxCz7c54gyCor3E1VF20s9V4x5Cw5dA6Xb9WD2IYm7hm0gw3NRZXXcYdHQiXoCX1P5TAh09R/MXTKIM6kWjQQ0XhFvW15"
    "gvC3niLBGctJrx5EgBmds8I68Jg//sUOqTZvIF6QT0oSsGR7PUYOP/jaCHDF/Gi4NBGzjA+ibuA/pPsW5Nbd7/a7+k+/yOyZ"
    "e7Tb0ZIRSvQgIgElM5ud1e4ceCc5yDPF1vTE0lg+3OY9RkyNlnL7vxSXtsqBmcrvmypLhwaEAfezo+yWwhwcEUHMqcfAYtqY"
    "5i1GyBnhmfwuHoMj887ZgfO/Zsuf9Uw72z4lhLx1rky1bEJndb3k75+ZbGx19CWJijsX+rHioRhVcxy4pia3JL7+Q2f7OmHA"
    "txro9jY22buXiSAWOC9HyzvGFwhSYvvoT6w0tVe+knCLenwsTinuotfwn4mWHRtwXFz6xfxP6Nrpql+Ff/LRRjIu4zIu4/I5"
    "kv8Axxiz3w=="
)


# ---------------------------------------------------------------------------------------------------
# QR codes, made by the qrcode library (Debian: python3-qrcode).

QrSymbol = collections.namedtuple("QrSymbol", "version level mask size modules")


def qr_symbols(notes):
    """One code per note (its UTF-8 bytes in byte mode, error correction level M), all of one version:
    the smallest that holds the longest note, so the codes show at one size side by side."""
    payloads = [note.encode("utf-8") for note in notes]

    def encoder(version=None):
        return qrcode.QRCode(version=version, error_correction=qrcode.constants.ERROR_CORRECT_M, border=0)

    def fitted_version(payload):
        code = encoder()
        code.add_data(payload, optimize=0)  # one byte-mode segment, not split into digit or letter runs
        code.make(fit=True)
        return code.version

    version = max(fitted_version(payload) for payload in payloads)
    symbols = []
    for payload in payloads:
        code = encoder(version)
        code.add_data(payload, optimize=0)
        code.mask_pattern = code.best_mask_pattern()
        code.make(fit=False)
        modules = code.get_matrix()
        symbols.append(QrSymbol(version, "M", code.mask_pattern, len(modules), modules))
    return symbols


# ---------------------------------------------------------------------------------------------------
# Drawing on an RGBA canvas of floats, then quantised to bytes.

class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[list(colour) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        coverage = min(coverage, 1.0)
        pixel = self.pixels[y][x]
        for i in range(3):
            pixel[i] += (colour[i] - pixel[i]) * coverage
        pixel[3] += (255 - pixel[3]) * coverage

    def fill_rounded_rect(self, left, top, right, bottom, radius, colour):
        """Antialiased rounded rectangle through its signed distance."""
        for y in range(max(0, int(top) - 1), min(self.height, int(bottom) + 2)):
            for x in range(max(0, int(left) - 1), min(self.width, int(right) + 2)):
                px, py = x + 0.5, y + 0.5
                qx = max(abs(px - (left + right) / 2) - ((right - left) / 2 - radius), 0.0)
                qy = max(abs(py - (top + bottom) / 2) - ((bottom - top) / 2 - radius), 0.0)
                distance = math.hypot(qx, qy) - radius
                self.blend(x, y, colour, 0.5 - distance)

    def fill_shape(self, left, top, right, bottom, inside, colour, samples=4):
        """Antialiased shape given by an inside(x, y) test, supersampled."""
        for y in range(max(0, int(top)), min(self.height, int(bottom) + 1)):
            for x in range(max(0, int(left)), min(self.width, int(right) + 1)):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                self.blend(x, y, colour, hits / (samples * samples))

    def rgba_rows(self):
        rows = []
        for row in self.pixels:
            out = bytearray()
            for pixel in row:
                out.extend(max(0, min(255, int(round(v)))) for v in pixel)
            rows.append(out)
        return rows


# ---------------------------------------------------------------------------------------------------
# PNG writing: 8-bit RGBA, adaptive row filters, zlib level 9, an optional "Comment" text chunk.

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(row, previous):
    """The row filtered with whichever of the five filters gives the smallest sum of magnitudes."""
    bpp = 4
    candidates = []
    n = len(row)
    none = bytes(row)
    sub = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(n))
    up = bytes((row[i] - previous[i]) & 0xFF for i in range(n))
    average = bytes((row[i] - (((row[i - bpp] if i >= bpp else 0) + previous[i]) >> 1)) & 0xFF
                    for i in range(n))
    paeth_row = bytes((row[i] - paeth(row[i - bpp] if i >= bpp else 0, previous[i],
                                      previous[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(n))
    for kind, data in enumerate((none, sub, up, average, paeth_row)):
        cost = sum(v if v < 128 else 256 - v for v in data)
        candidates.append((cost, kind, data))
    cost, kind, data = min(candidates, key=lambda c: (c[0], c[1]))
    return bytes([kind]) + data


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_bytes(width, height, filtered_rows, comment=None):
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if comment is not None:
        out += chunk(b"tEXt", b"Comment\x00" + comment.encode("latin-1"))
    out += chunk(b"IDAT", zlib.compress(b"".join(filtered_rows), 9))
    return out + chunk(b"IEND", b"")


def filter_all(rows):
    previous = bytes(len(rows[0]))
    result = []
    for row in rows:
        result.append(filter_row(row, previous))
        previous = row
    return result


def padded_comment(text, image_bytes, target):
    """The comment that brings a file of image_bytes (without text chunk) to exactly target bytes."""
    overhead = 12 + len(b"Comment\x00")
    room = target - image_bytes - overhead
    if room < len(text):
        raise ValueError(f"picture is {image_bytes} bytes, no room for its comment within {target}")
    return text + " " * (room - len(text))


# ---------------------------------------------------------------------------------------------------
# The donation picture.

PAPER = (250, 246, 238, 255)
CARD = (246, 246, 246, 255)  # below white, so the grain shows evenly
INK = (17, 17, 17, 255)
CAPTION_INK = (70, 62, 52, 255)
HEART = (230, 92, 60, 255)


def draw_qr(canvas, code, left, top, module):
    for y in range(code.size):
        for x in range(code.size):
            if code.modules[y][x]:
                for dy in range(module):
                    row = canvas.pixels[top + y * module + dy]
                    for dx in range(module):
                        row[left + x * module + dx] = list(INK)


def heart_inside(cx, cy, scale):
    def inside(x, y):
        u = (x - cx) / scale
        v = -(y - cy) / scale
        return (u * u + v * v - 1) ** 3 - u * u * v * v * v <= 0
    return inside


def donate_picture():
    width, height = DONATE_SIZE
    canvas = Canvas(width, height, (0, 0, 0, 0))
    canvas.fill_rounded_rect(0, 0, width, height, 18, PAPER)
    codes = qr_symbols(NOTES)
    quiet = 4
    card_size = 216
    module = card_size // (max(c.size for c in codes) + 2 * quiet)
    card_top = 14
    for code, card_left in zip(codes, (34, width - 34 - card_size)):
        canvas.fill_rounded_rect(card_left, card_top, card_left + card_size, card_top + card_size, 10, CARD)
        offset = (card_size - code.size * module) // 2
        draw_qr(canvas, code, card_left + offset, card_top + offset, module)
    heart_y = card_top + card_size / 2 - 4
    canvas.fill_shape(width / 2 - 36, heart_y - 40, width / 2 + 36, heart_y + 34,
                      heart_inside(width / 2, heart_y, 30), HEART)
    caption = zlib.decompress(base64.b64decode("".join(CAPTION_COVERAGE)))
    cap_width, cap_height = CAPTION_SIZE
    cap_left = (width - cap_width) // 2
    cap_top = card_top + card_size + 12
    for y in range(cap_height):
        for x in range(cap_width):
            canvas.blend(cap_left + x, cap_top + y, CAPTION_INK, caption[y * cap_width + x] / 255)
    return canvas, codes


def grain_field(width, height):
    """Fixed standard-normal values, three per pixel; the grain is these times its strength."""
    noise = random.Random(20240601)
    return [noise.gauss(0.0, 1.0) for _ in range(width * height * 3)]


def grained_rows(canvas, field, strength):
    """The canvas as byte rows with a paper grain of the given strength on every opaque pixel."""
    rows = canvas.rgba_rows()
    for y, row in enumerate(rows):
        base = y * canvas.width * 3
        for x in range(canvas.width):
            if row[x * 4 + 3] < 255:
                continue
            for i in range(3):
                shift = int(round(field[base + x * 3 + i] * strength))
                row[x * 4 + i] = max(0, min(255, row[x * 4 + i] + shift))
    return rows


def make_donate():
    canvas, codes = donate_picture()
    width, height = DONATE_SIZE
    field = grain_field(width, height)
    text = ("Corvelle About picture: two QR codes on a grained paper card, each a short UTF-8 note on how to "
            "support Corvelle and where its donation page (docs/about-donate.html) lives. "
            "Made by make_about_pictures.py.")
    limit = DONATE_BYTES - 12 - len(b"Comment\x00") - len(text)
    # Noise does not compress, so the file grows with the grain's strength: find the strongest grain
    # whose file still leaves room for the comment; the comment's padding takes up the last bytes.
    low, high = 0.0, 12.0
    best = None
    for _ in range(24):
        middle = (low + high) / 2
        rows = filter_all(grained_rows(canvas, field, middle))
        size = len(png_bytes(width, height, rows))
        if size <= limit:
            best = (rows, size)
            low = middle
        else:
            high = middle
    rows, size = best
    data = png_bytes(width, height, rows, padded_comment(text, size, DONATE_BYTES))
    assert len(data) == DONATE_BYTES, len(data)
    return data, codes, low


# ---------------------------------------------------------------------------------------------------
# The badge.

def make_badge():
    width, height = BADGE_SIZE
    canvas = Canvas(width, height, (0, 0, 0, 0))
    centre = width / 2

    def disc(radius):
        return lambda x, y: math.hypot(x - centre, y - centre) <= radius

    # 3 x 3 samples per pixel: smooth enough at this size, and the file keeps room for its comment.
    canvas.fill_shape(0, 0, width, height, disc(19.5), (22, 94, 196, 255), samples=3)
    # A white eighth note: an oval head, a stem and a flag.
    head = lambda x, y: ((x - 17.0) / 4.6) ** 2 + ((y - 26.5) / 3.4) ** 2 <= 1.0
    stem = lambda x, y: 20.0 <= x <= 22.2 and 10.0 <= y <= 26.5
    flag = lambda x, y: 22.2 <= x <= 28.0 and 10.0 + (x - 22.2) * 0.9 <= y <= 14.5 + (x - 22.2) * 1.1
    canvas.fill_shape(8, 6, 32, 32, lambda x, y: head(x, y) or stem(x, y) or flag(x, y), (255, 255, 255, 255),
                      samples=3)
    rows = filter_all(canvas.rgba_rows())
    size = len(png_bytes(width, height, rows))
    text = ("Corvelle About badge: a blue disc with a white note; pressing it plays the tune. "
            "By make_about_pictures.py.")
    data = png_bytes(width, height, rows, padded_comment(text, size, BADGE_BYTES))
    assert len(data) == BADGE_BYTES, len(data)
    return data


def main():
    donate, codes, strength = make_donate()
    badge = make_badge()
    with open(os.path.join(HERE, "about_donate.png"), "wb") as f:
        f.write(donate)
    with open(os.path.join(HERE, "about_badge.png"), "wb") as f:
        f.write(badge)
    for code, note in zip(codes, NOTES):
        print(f"QR version {code.version}-{code.level}, mask {code.mask}: {note}")
    print(f"grain strength {strength:.3f}")
    print(f"about_donate.png: {len(donate)} bytes; about_badge.png: {len(badge)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
