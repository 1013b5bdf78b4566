#!/usr/bin/env python3
"""End-to-end scenarios of the picture show's robustness: pictures as real-world files come
(CMYK from print workflows, cut-off downloads) shown by the real binary, and rendered the
same by ssptool, which shares the decoder.
"""
import os
import subprocess
import sys

import e2e_harness
from e2e_harness import *  # noqa: F401,F403 (the scenarios' shared vocabulary)


def ppm_pixel(path, x, y):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    width = int(fields[1])
    pixels = fields[4]
    at = 3 * (y * width + x)
    return tuple(pixels[at:at + 3])


def file_show(tools, folder, paths, settings):
    """A show of picture files named by absolute path (not packed into the store)."""
    items = [{"Kind": 1, "Path": path, "StoreOffset": -1, "Caption": ""} for path in paths]
    show = {"ImageInterval": 2, "BackgroundMode": 0, "BackgroundColor": 0, **settings, "PicturePlaylist": items}
    return pack_show(tools, folder, show)


def scenario_hardening_cmyk_and_cut_jpeg(tools, folder):
    cmyk = os.path.join(folder, "print.jpg")
    run("/usr/bin/convert", "-size", f"{SCREEN_W}x{SCREEN_H}", "xc:red", "-colorspace", "CMYK", "-quality", "95", cmyk)
    whole = os.path.join(folder, "whole.jpg")
    half = SCREEN_H // 2
    run("/usr/bin/convert", "-size", f"{SCREEN_W}x{half}", "xc:lime", "-size", f"{SCREEN_W}x{half}", "xc:blue",
        "-append", "-quality", "95", whole)
    cut = os.path.join(folder, "cut.jpg")
    with open(whole, "rb") as f:
        data = f.read()
    with open(cut, "wb") as f:
        f.write(data[:len(data) * 6 // 10])
    binary = file_show(tools, folder, [cmyk, cut], {})

    for item, (x, y), colour in ((0, (SCREEN_W // 2, SCREEN_H // 2), RED), (1, (SCREEN_W // 2, SCREEN_H // 8), GREEN)):
        out = os.path.join(folder, f"render{item}.ppm")
        run(tools.ssptool, "render", binary + ".ssp", "--item", str(item), "--screen", f"{SCREEN_W}x{SCREEN_H}",
            "-o", out)
        check(near(ppm_pixel(out, x, y), colour), f"ssptool render of item {item}: {ppm_pixel(out, x, y)} at {(x, y)}")

    process = subprocess.Popen([binary, "/s"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        check(wait_colour(SCREEN_W // 2, SCREEN_H // 2, RED, 15),
              f"the CMYK picture is not shown in its colour: {pixel(SCREEN_W // 2, SCREEN_H // 2)}")
        check(wait_colour(SCREEN_W // 2, SCREEN_H // 8, GREEN, 15),
              f"the cut-off picture does not show its decoded rows: {pixel(SCREEN_W // 2, SCREEN_H // 8)}")
        check(process.poll() is None, "the player ended on its own")
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    sys.exit(e2e_harness.main(globals()))
