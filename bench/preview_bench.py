#!/usr/bin/env python3
"""Preview figures on a private Xvfb: /p from start to the preview picture in the host's
window (median of several runs, the screen read through Xlib every 5 ms), and the resident
memory of the preview with a picture and with a video.
Usage: bench/preview_bench.py BUILD_DIR (a Release build)."""
import ctypes
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import e2e_harness as h  # noqa: E402
import preview_e2e as p  # noqa: E402

RUNS = 9


class Screen:
    """One pixel of the root window, read straight from the X server."""

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        ulong, ptr = ctypes.c_ulong, ctypes.c_void_p
        x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = ptr, [ctypes.c_char_p]
        x.XDefaultRootWindow.restype, x.XDefaultRootWindow.argtypes = ulong, [ptr]
        x.XGetImage.restype = ptr
        x.XGetImage.argtypes = [ptr, ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ulong,
                                ctypes.c_int]
        x.XGetPixel.restype, x.XGetPixel.argtypes = ulong, [ptr, ctypes.c_int, ctypes.c_int]
        self.x, self.display = x, x.XOpenDisplay(None)
        self.root = x.XDefaultRootWindow(self.display)

    def rgb(self, px, py):
        image = self.x.XGetImage(self.display, self.root, px, py, 1, 1, 0xFFFFFFFF, 2)
        value = self.x.XGetPixel(image, 0, 0)
        # XDestroyImage is a macro; XFree releases the image record and leaves its
        # one-pixel buffer, a few bytes per read for the life of this script.
        self.x.XFree(ctypes.c_void_p(image))
        return (value >> 16) & 255, (value >> 8) & 255, value & 255


def rss_kib(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    tools = type("Tools", (), {"screensaver": f"{build}/src/app/screensaver", "ssptool": f"{build}/tools/ssptool/ssptool"})
    work = tempfile.mkdtemp(prefix="preview-bench-")
    os.environ["XDG_RUNTIME_DIR"] = work
    with h.Display():
        screen = Screen()
        folder = os.path.join(work, "picture")
        os.makedirs(folder)
        photo = os.path.join(folder, "photo.jpg")
        h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=4000x3000", "-frames:v", "1",
              "-q:v", "3", photo)
        link = p.make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": photo, "PreviewPictureOffset": -1})
        times, memory = [], []
        for _ in range(RUNS):
            host = p.Host()
            start = time.monotonic()
            process = p.preview(link, host.box)
            while not h.near(screen.rgb(p.LEFT + 100, p.TOP + 75), h.RED):
                if time.monotonic() - start > 20:
                    raise SystemExit("no picture within 20 s")
                time.sleep(0.005)
            times.append(time.monotonic() - start)
            time.sleep(0.5)
            memory.append(rss_kib(process.pid))
            host.do("XDestroyWindow", host.outer)
            process.wait(5)
            host.close()
        print(f"/p start to picture (4000x3000 JPEG in a 200x150 box), median of {RUNS}: "
              f"{statistics.median(times) * 1000:.0f} ms (min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f})")
        print(f"resident memory with the picture: median {statistics.median(memory) / 1024:.1f} MiB")

        folder = os.path.join(work, "video")
        os.makedirs(folder)
        clip = os.path.join(folder, "clip.mpg")
        h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=10:size=320x240:rate=25",
              "-f", "lavfi", "-i", "sine=duration=10", "-c:v", "mpeg1video", "-c:a", "mp2", clip)
        link = p.make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": clip, "PreviewPictureOffset": -1})
        host = p.Host()
        process = p.preview(link, host.box, {"SCREENSAVER_MPV_VO": "x11", "SCREENSAVER_MPV_AO": "null"})
        time.sleep(4)
        print(f"resident memory with a playing video (320x240 MPEG-1): {rss_kib(process.pid) / 1024:.1f} MiB, "
              f"peak {rss_kib(process.pid, 'VmHWM') / 1024:.1f} MiB")
        host.do("XDestroyWindow", host.outer)
        process.wait(5)
        host.close()


if __name__ == "__main__":
    main()
