"""A tiny SWF writer for the Flash tests: movies whose frames are solid colours.

Each frame shows one full-stage rectangle of its colour (a DefineShape placed at depth 1),
so the colour on screen tells which frame plays. The format is public and small: a header
(signature, version, length, stage rectangle, frame rate, frame count) and tagged records.
"""
import struct


class Bits:
    def __init__(self):
        self.data = bytearray()
        self.used = 0  # bits used in the last byte

    def put(self, value, count):
        for shift in range(count - 1, -1, -1):
            if self.used == 0:
                self.data.append(0)
            if (value >> shift) & 1:
                self.data[-1] |= 0x80 >> self.used
            self.used = (self.used + 1) % 8

    def signed(self, value, count):
        self.put(value & ((1 << count) - 1), count)

    def bytes(self):
        return bytes(self.data)


def signed_bits(*values):
    return max(max(abs(v) for v in values).bit_length() + 1, 2)


def rect(width, height):
    bits = Bits()
    n = signed_bits(width, height)
    bits.put(n, 5)
    for value in (0, width, 0, height):
        bits.signed(value, n)
    return bits.bytes()


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def define_rectangle(character, rgb, width, height):
    body = struct.pack("<H", character) + rect(width, height)
    body += bytes([1, 0x00]) + bytes(rgb) + bytes([0])  # one solid fill, no line styles
    bits = Bits()
    bits.put(1, 4)  # fill index bits
    bits.put(0, 4)  # line index bits
    # Move to (0, 0) with fill style 1, then four edges clockwise, then the end record.
    bits.put(0, 1)
    bits.put(0b00101, 5)
    bits.put(1, 5)
    bits.signed(0, 1)
    bits.signed(0, 1)
    bits.put(1, 1)
    for dx, dy in ((width, 0), (0, height), (-width, 0), (0, -height)):
        n = signed_bits(dx, dy)
        bits.put(1, 1)
        bits.put(1, 1)
        bits.put(n - 2, 4)
        bits.put(1, 1)
        bits.signed(dx, n)
        bits.signed(dy, n)
    bits.put(0, 6)
    return tag(2, body + bits.bytes())


def movie(colours, width=200, height=100, rate=4.0, stop_at_end=False):
    """SWF bytes: one frame per colour (r, g, b), width x height pixels, rate frames/s."""
    tw, th = width * 20, height * 20
    tags = tag(9, bytes((0, 0, 0)))
    for index, colour in enumerate(colours):
        character = index + 1
        tags += define_rectangle(character, colour, tw, th)
        flags = 0x02 | (0x01 if index else 0)  # place, or replace what frame 0 placed
        tags += tag(26, bytes([flags]) + struct.pack("<HH", 1, character))
        if stop_at_end and index == len(colours) - 1:
            tags += tag(12, bytes([0x07, 0x00]))  # stop(); end of actions
        tags += tag(1)
    tags += tag(0)
    body = rect(tw, th) + struct.pack("<HH", int(round(rate * 256)), len(colours)) + tags
    return b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body
