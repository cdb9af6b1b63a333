# SPDX-License-Identifier: MIT
"""The RGB pixels of the headless reader's shots (8-bit indexed or RGB PNG)."""
import struct
import zlib


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(height * stride)
    prev = bytearray(stride)
    at = 0
    for y in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return out


def read_rgb(path):
    """(width, height, bytes of width x height x 3)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, palette = 8, b"", b""
    width = height = depth = kind = 0
    while at + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        at += 12 + n
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"PLTE":
            palette = body
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    if depth != 8 or kind not in (2, 3):
        raise ValueError(f"{path}: bit depth {depth}, colour type {kind} not handled")
    pixels = _unfilter(zlib.decompress(idat), width, height, 3 if kind == 2 else 1)
    if kind == 2:
        return width, height, bytes(pixels)
    rgb = bytearray(width * height * 3)
    for i, index in enumerate(pixels):
        rgb[3 * i:3 * i + 3] = palette[3 * index:3 * index + 3]
    return width, height, bytes(rgb)


def fnv1a(rgb):
    """The digest the page computes over the canvas's RGB bytes."""
    h = 0x811C9DC5
    for b in rgb:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h
