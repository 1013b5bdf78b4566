"""Preview in a host window (/p) and uninstall (/u) of the real binary on a private Xvfb.

The host is a window made here through Xlib (ctypes), as a settings dialog would make its
preview box: a box inside an outer window, each with a colour of its own.
"""
import contextlib
import ctypes
import os
import subprocess
import sys
import time

import e2e_harness as h
import swf_writer

MAGENTA, CYAN = (255, 0, 255), (0, 255, 255)
# The box inside the outer window, in screen coordinates.
OUTER_X, OUTER_Y, BOX_X, BOX_Y, BOX_W, BOX_H = 50, 50, 20, 30, 200, 150
LEFT, TOP = OUTER_X + BOX_X, OUTER_Y + BOX_Y


class Host:
    """An outer window holding the preview box, owned by this process."""

    def __init__(self, left=OUTER_X):
        x = ctypes.CDLL("libX11.so.6")
        ulong, ptr = ctypes.c_ulong, ctypes.c_void_p
        x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = ptr, [ctypes.c_char_p]
        x.XDefaultRootWindow.restype, x.XDefaultRootWindow.argtypes = ulong, [ptr]
        x.XCreateSimpleWindow.restype = ulong
        x.XCreateSimpleWindow.argtypes = [ptr, ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                          ctypes.c_uint, ulong, ulong]
        for name in ("XMapWindow", "XUnmapWindow", "XDestroyWindow"):
            getattr(x, name).argtypes = [ptr, ulong]
        x.XSync.argtypes = [ptr, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ptr]
        self.x = x
        self.display = x.XOpenDisplay(None)
        h.check(self.display, "cannot open the X display")
        root = x.XDefaultRootWindow(self.display)
        self.outer = x.XCreateSimpleWindow(self.display, root, left, OUTER_Y, 300, 250, 0, 0, 0xFF00FF)
        self.box = x.XCreateSimpleWindow(self.display, self.outer, BOX_X, BOX_Y, BOX_W, BOX_H, 0, 0, 0x00FFFF)
        x.XMapWindow(self.display, self.box)
        x.XMapWindow(self.display, self.outer)
        x.XSync(self.display, 0)

    def do(self, action, window):
        getattr(self.x, action)(self.display, window)
        self.x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)


def make_show(tools, folder, settings, store_files=()):
    """A show whose store holds store_files, in order, from offset 0; returns the link."""
    items = [{"Kind": 1, "Path": os.path.basename(f), "File": f} for f in store_files]
    return h.pack_show(tools, folder, {**settings, "PicturePlaylist": items})


def preview(link, window_id, env=None):
    return subprocess.Popen([link, "/p", str(window_id)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env={**os.environ, **(env or {})})


@contextlib.contextmanager
def previewing(link, env=None, hexadecimal=False):
    """A host, and a preview of link in its box given by id; both end with the block."""
    host = Host()
    process = preview(link, hex(host.box) if hexadecimal else host.box, env)
    try:
        yield host, process
    finally:
        if process.poll() is None:
            process.kill()
        host.close()


def box_pixel(x, y):
    return h.pixel(LEFT + x, TOP + y)


def ends_quickly(process, host, action, window, limit=0.3):
    """Carries out action on window and checks that the preview ends within limit seconds, with 0."""
    start = time.monotonic()
    host.do(action, window)
    try:
        status = process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        raise h.Failure(f"preview still runs 5 s after {action}")
    took = time.monotonic() - start
    h.check(status == 0, f"preview ended with {status}: {process.stderr.read().decode()}")
    h.check(took <= limit, f"preview took {took:.3f} s to end after {action}")
    return took


def picture_file(folder, name, rgb, w, h_):
    path = os.path.join(folder, name)
    h.jpeg(path, rgb, w, h_)
    return path


def scenario_preview_file_picture_fitted(tools, folder):
    # 40x20 red: enlarged to 200x100, centred in the 200x150 box (black bands of 25 rows).
    red = picture_file(folder, "red.jpg", h.RED, 40, 20)
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": red, "PreviewPictureOffset": -1})
    with previewing(link) as (host, process):
        h.check(h.wait_until(lambda: h.near(box_pixel(100, 75), h.RED), 1.0, 0.05),
                f"no red picture in the box within a second: {box_pixel(100, 75)}")
        for x, y in ((2, 28), (197, 121), (100, 30)):
            h.check(h.near(box_pixel(x, y), h.RED), f"picture does not fill its fitted place at {x},{y}")
        for x, y in ((100, 10), (100, 140), (5, 5)):
            h.check(h.near(box_pixel(x, y), h.BLACK), f"no black band at {x},{y}: {box_pixel(x, y)}")
        h.check(h.near(h.pixel(OUTER_X + 5, OUTER_Y + 5), MAGENTA), "the host's outer window was painted over")
        # Hiding an ancestor hides the box: the preview ends.
        ends_quickly(process, host, "XUnmapWindow", host.outer)


def scenario_preview_store_picture_hex_id(tools, folder):
    green = picture_file(folder, "green.jpg", h.GREEN, 300, 150)
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPictureOffset": 0,
                                     "PreviewPictureLength": os.path.getsize(green)}, [green])
    os.remove(green)
    with previewing(link, hexadecimal=True) as (host, process):
        h.check(h.wait_until(lambda: h.near(box_pixel(100, 75), h.GREEN), 1.0, 0.05),
                f"no green store picture in the box within a second: {box_pixel(100, 75)}")
        # 300x150 fits as 200x100 with bands of 25 rows.
        h.check(h.near(box_pixel(100, 10), h.BLACK), "no black band above the picture")
        temp = os.path.join(folder, "Temp")
        h.check(not os.path.exists(os.path.join(temp, "~static.jpg")), "a copy of the picture lies in Temp")
        ends_quickly(process, host, "XDestroyWindow", host.box)


def scenario_preview_unmapped_box_and_second_instance(tools, folder):
    red = picture_file(folder, "red.jpg", h.RED, 200, 150)
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": red, "PreviewPictureOffset": -1})
    host = Host()
    other = Host(left=OUTER_X + 300)
    first = preview(link, host.box)
    try:
        h.check(h.wait_until(lambda: h.near(box_pixel(100, 75), h.RED), 1.0, 0.05), "first preview shows nothing")
        second = preview(link, other.box)
        h.check(second.wait(5) == 0, "second preview did not end at once with status 0")
        h.check(first.poll() is None, "the second preview ended the first")
        h.check(h.near(box_pixel(100, 75), h.RED), "the second preview touched the first one's box")
        ends_quickly(first, host, "XUnmapWindow", host.box)
    finally:
        if first.poll() is None:
            first.kill()
        host.close()
        other.close()


def scenario_preview_off_leaves_the_box(tools, folder):
    red = picture_file(folder, "red.jpg", h.RED, 200, 150)
    link = make_show(tools, folder, {"ShowPreviewPicture": 0, "PreviewPicture": red, "PreviewPictureOffset": -1})
    with previewing(link) as (host, process):
        time.sleep(1.0)
        h.check(process.poll() is None, "preview ended on its own")
        for x, y in ((100, 75), (5, 5), (195, 145)):
            h.check(h.near(box_pixel(x, y), CYAN), f"the box's own pixels changed at {x},{y}: {box_pixel(x, y)}")
        ends_quickly(process, host, "XDestroyWindow", host.outer)


def scenario_preview_video_plays_and_lets_the_screen_sleep(tools, folder):
    clip = os.path.join(folder, "clip.mpg")
    # Red for its first second, then blue: blue shows that it plays, not just that it loaded.
    h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=160x120:d=1:r=25",
          "-f", "lavfi", "-i", "color=c=blue:s=160x120:d=19:r=25", "-filter_complex", "[0][1]concat=n=2:v=1:a=0",
          "-c:v", "mpeg1video", "-q:v", "2", clip)
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": clip, "PreviewPictureOffset": -1})
    with previewing(link, env={"SCREENSAVER_MPV_VO": "x11", "SCREENSAVER_MPV_AO": "null"}) as (host, process):
        # A video fills the panel: 160x120 stretched to the 200x150 box.
        for x, y in ((100, 75), (5, 5), (195, 145)):
            h.check(h.wait_until(lambda: h.near(box_pixel(x, y), h.BLUE, 60), 5, 0.2),
                    f"no video at {x},{y} of the box: {box_pixel(x, y)}")
        # The server's screensaver still comes on while the preview plays.
        h.run("xset", "s", "2", "0")
        time.sleep(3.5)
        state = h.run(tools.xss_state).stdout.decode().strip()
        h.check(process.poll() is None, "preview ended on its own")
        h.check(state == "on", f"the screen was kept awake by the preview: {state}")
        h.run("xset", "s", "reset")
        h.run("xset", "s", "off")
        ends_quickly(process, host, "XDestroyWindow", host.outer)


def scenario_preview_music_strip_with_status_line(tools, folder):
    track = os.path.join(folder, "track.wav")
    h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=duration=6", track)
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": track, "PreviewPictureOffset": -1})
    with previewing(link, env={"SCREENSAVER_MPV_AO": "null"}) as (host, process):
        def rows(top, bottom):
            data = h.grab(LEFT, TOP + top, BOX_W, bottom - top)
            return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]

        # The 70-pixel strip at the top ends in a status line with light text on it.
        def status_shown():
            return sum(1 for px in rows(45, 70) if min(px) > 160) > 20
        h.check(h.wait_until(status_shown, 5, 0.2), "no status line at the bottom of the music strip")
        below = rows(70, BOX_H)
        h.check(all(max(px) < 40 for px in below), "the panel below the 70-pixel strip is not black")
        h.check(not any(h.near(px, CYAN) for px in rows(0, BOX_H)), "the panel does not cover the box")
        # The time played moves on in the status line's right half.
        def right_half():
            return h.grab(LEFT + BOX_W // 2, TOP + 45, BOX_W // 2, 25)
        first = right_half()
        h.check(h.wait_until(lambda: right_half() != first, 3, 0.2), "the time played does not move on")
        ends_quickly(process, host, "XUnmapWindow", host.box)


def scenario_preview_flash_movie_plays(tools, folder):
    movie = os.path.join(folder, "movie.swf")
    with open(movie, "wb") as f:
        f.write(swf_writer.movie([h.RED] * 4 + [h.BLUE] * 4, BOX_W, BOX_H, rate=2))
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": movie, "PreviewPictureOffset": -1})
    # As root the web engine runs only with its sandbox off (the Flash scenarios run it on for a user).
    with previewing(link, env={"QTWEBENGINE_DISABLE_SANDBOX": "1"}) as (host, process):
        # The movie fills the panel, and it plays: red frames first, then blue.
        for colour in (h.RED, h.BLUE):
            for x, y in ((100, 75), (5, 5), (195, 145)):
                h.check(h.wait_until(lambda: h.near(box_pixel(x, y), colour, 60), 60, 0.2),
                        f"no {colour} frame at {x},{y} of the box: {box_pixel(x, y)}")
        ends_quickly(process, host, "XUnmapWindow", host.box, limit=1.0)


def scenario_preview_missing_video_control_text(tools, folder):
    clip = os.path.join(folder, "clip.mpg")
    h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25",
          "-c:v", "mpeg1video", clip)
    link = make_show(tools, folder, {"ShowPreviewPicture": 1, "PreviewPicture": clip, "PreviewPictureOffset": -1})
    with previewing(link, env={"SCREENSAVER_NO_CONTROLS": "wmp"}) as (host, process):
        def text_shown():
            data = h.grab(LEFT, TOP, BOX_W, BOX_H)
            pixels = [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]
            light = sum(1 for px in pixels if min(px) > 160)
            cyan = sum(1 for px in pixels if h.near(px, CYAN))
            black = sum(1 for px in pixels if max(px) < 40)
            return light > 200 and cyan == 0 and black > len(pixels) // 2
        h.check(h.wait_until(text_shown, 3, 0.2), "no message text on a black panel for video without its control")
        ends_quickly(process, host, "XUnmapWindow", host.box)


if __name__ == "__main__":
    sys.exit(h.main(globals()))
