"""What every end-to-end scenario shares: a private Xvfb, the tools under test, pictures
and shows made with ffmpeg and ssptool, screenshots, the pointer and a runner.

A scenario file defines functions named scenario_NAME(tools, folder); CMake finds them by
that name and registers one test each (see CMakeLists.txt). The file ends with
    if __name__ == "__main__": sys.exit(e2e_harness.main(globals()))
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 640, 480


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


class Display:
    def __init__(self, width=None, height=None):
        self.number = None
        self.server = None
        self.width = width or SCREEN_W
        self.height = height or SCREEN_H

    def __enter__(self):
        for number in range(1, 10):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.server = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or self.server.poll() is not None, 10):
                if self.server.poll() is None:
                    self.number = number
                    os.environ["DISPLAY"] = f":{number}"
                    return self
        raise Failure("no free X display between :1 and :9")

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait(10)


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


def grab(x, y, w, h):
    """RGB bytes of a screen rectangle."""
    return run("/usr/bin/import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8",
               "rgb:-").stdout


def pixel(x, y):
    data = grab(x, y, 1, 1)
    return tuple(data[:3])


def near(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def pointer():
    fields = dict(line.split("=", 1) for line in run("xdotool", "getmouselocation", "--shell").stdout.decode().split())
    return int(fields["X"]), int(fields["Y"])


def jpeg(path, rgb, w, h):
    run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0x%02X%02X%02X:s=%dx%d" % (rgb + (w, h)),
        "-frames:v", "1", "-q:v", "1", path)


def colour_value(rgb):
    """A show colour: 0x00BBGGRR."""
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


RED, GREEN, BLUE, WHITE, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)


def pack_show(tools, folder, show):
    """Packs the show document into folder/Show (.ssp and .mda) and links folder/Show to the
    player; returns the link."""
    source = os.path.join(folder, "show.json")
    with open(source, "w") as f:
        json.dump(show, f)
    run(tools.ssptool, "pack", source, "-o", os.path.join(folder, "Show"))
    link = os.path.join(folder, "Show")
    os.symlink(tools.screensaver, link)
    return link


class Show:
    def __init__(self, tools, folder, settings, pictures=()):
        """pictures: list of (rgb, w, h, caption)."""
        self.tools = tools
        self.folder = folder
        items = []
        for index, (rgb, w, h, caption) in enumerate(pictures):
            path = os.path.join(folder, f"pic{index}.jpg")
            jpeg(path, rgb, w, h)
            items.append({"Kind": 1, "Caption": caption, "Path": f"pic{index}.jpg", "Extension": ".jpg",
                          "File": path, "Width": w, "Height": h})
        self.binary = pack_show(tools, folder, {"ImageInterval": 30, **settings, "PicturePlaylist": items})
        self.process = None

    def start(self, mode="/s"):
        self.process = subprocess.Popen([self.binary, mode], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return self

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def wait_colour(x, y, expected, timeout=15):
    return wait_until(lambda: near(pixel(x, y), expected), timeout, 0.2)


def start_and_wait(show, colour_at=(SCREEN_W // 2, SCREEN_H // 2), colour=None, timeout=15):
    show.start()
    if colour is not None:
        check(wait_colour(*colour_at, colour, timeout), f"expected {colour} at {colour_at}, saw {pixel(*colour_at)}")
    else:
        time.sleep(2)
    check(show.running(), "player ended on its own")


def settle():
    time.sleep(0.6)



def set_monitors(*monitors):
    """Splits the Xvfb screen into RandR monitors, each (name, x, y, w, h, primary)."""
    for name, x, y, w, h, primary in monitors:
        run("xrandr", "--setmonitor", ("*" if primary else "") + name, f"{w}/{w}x{h}/{h}+{x}+{y}", "none")


def main(scenarios):
    """Runs the scenario named on the command line from the dict of a scenario file."""
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario")
    parser.add_argument("--screensaver", required=True)
    parser.add_argument("--ssptool", required=True)
    parser.add_argument("--xss-state", dest="xss_state", required=True)
    tools = parser.parse_args()
    for name in ("screensaver", "ssptool", "xss_state"):
        setattr(tools, name, os.path.abspath(getattr(tools, name)))
    scenario = scenarios[f"scenario_{tools.scenario}"]
    folder = tempfile.mkdtemp(prefix="e2e-")
    try:
        # A scenario that needs another screen sets DISPLAY_SIZE = (w, h) on its function.
        size = getattr(scenario, "DISPLAY_SIZE", (None, None))
        with Display(*size):
            scenario(tools, folder)
    except Failure as failure:
        print(f"FAILED {tools.scenario}: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"passed {tools.scenario}")
    return 0


def window_by_name(name, timeout=10):
    """The id of the first window whose title is exactly name, or None."""
    def find():
        result = subprocess.run(["xdotool", "search", "--name", f"^{name}$"], capture_output=True)
        ids = result.stdout.split()
        return int(ids[0]) if ids else None
    return wait_until(find, timeout, 0.1)


def window_geometry(window):
    """(x, y, width, height) of a window on the screen, its frame not included."""
    fields = {}
    for line in run("xwininfo", "-id", str(window)).stdout.decode().splitlines():
        if ":" in line:
            key, value = line.strip().split(":", 1)
            fields[key] = value.strip()
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
            int(fields["Width"]), int(fields["Height"]))


def close_window(window):
    """Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW)."""
    import ctypes
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    display = xlib.XOpenDisplay(None)
    check(display, "cannot open the X display")
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.data[1] = 0  # CurrentTime
    xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)
