#!/usr/bin/env python3
"""End-to-end scenarios of the player: the real binary on a private Xvfb.

Each scenario builds a show with ssptool pack from pictures made with ffmpeg, starts the
binary through a link named after the show, drives it with xdotool and checks the screen,
the pointer and the exit status.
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
    def __init__(self):
        self.number = None
        self.server = None

    def __enter__(self):
        for number in range(1, 10):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.server = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp", "-noreset"],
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
        show = {"ImageInterval": 30, **settings, "PicturePlaylist": items}
        source = os.path.join(folder, "show.json")
        with open(source, "w") as f:
            json.dump(show, f)
        run(tools.ssptool, "pack", source, "-o", os.path.join(folder, "Show"))
        self.binary = os.path.join(folder, "Show")
        os.symlink(tools.screensaver, self.binary)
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


def scenario_background(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
    start_and_wait(show, colour=RED)
    check(near(pixel(0, 0), RED) and near(pixel(SCREEN_W - 1, SCREEN_H - 1), RED), "background does not cover the screen")
    run("xdotool", "key", "a")
    check(show.wait_exit() == 0, "a key did not end the player with status 0")


def scenario_picture_placed(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(GREEN)},
                [(BLUE, 64, 48, "")])
    start_and_wait(show, colour=BLUE)
    left, top = (SCREEN_W - 64) // 2, (SCREEN_H - 48) // 2
    check(near(pixel(left + 2, top + 2), BLUE), "picture's top-left corner is not at the centred position")
    check(near(pixel(left + 61, top + 45), BLUE), "picture's bottom-right corner is not at the centred position")
    check(near(pixel(left - 3, top + 10), GREEN), "background not visible left of the picture")
    check(near(pixel(left + 10, top + 51), GREEN), "background not visible below the picture")
    show.stop()


def count_bright(data):
    return sum(1 for i in range(0, len(data), 3) if min(data[i], data[i + 1], data[i + 2]) > 200)


def scenario_caption(tools, folder):
    font = {"Name": "DejaVu Sans", "Color": colour_value(WHITE), "Charset": 1, "Size": 24, "Bold": True,
            "Italic": False, "Underline": False, "StrikeOut": False}
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": 0, "CaptionLocation": 1,
                                "CaptionFont": font}, [(BLACK, 32, 32, "MMMM")])
    start_and_wait(show)
    top = wait_until(lambda: count_bright(grab(0, 0, 200, 40)), 10)
    check(top > 50, f"no caption text at the top left (bright pixels: {top})")
    check(count_bright(grab(SCREEN_W - 200, 0, 200, 40)) == 0, "caption is not left-aligned")
    check(count_bright(grab(0, SCREEN_H - 40, SCREEN_W, 40)) == 0, "caption drawn at the bottom")
    show.stop()


def scenario_move_tolerance(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
    start_and_wait(show, colour=RED)
    x, y = pointer()
    check((x, y) == (SCREEN_W - 1, SCREEN_H - 1), f"pointer not parked in the corner: {(x, y)}")
    # The first move only takes the reference (it may be the corner itself).
    run("xdotool", "mousemove", str(x - 1), str(y))
    settle()
    check(show.running(), "the first move closed the player")
    run("xdotool", "mousemove", str(x - 5), str(y - 5))
    settle()
    check(show.running(), "a move of 5 pixels closed the player")
    run("xdotool", "mousemove", str(x - 5), str(y - 6))
    check(show.wait_exit() == 0, "a move of 6 pixels did not close the player")


def scenario_key_closes(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
    start_and_wait(show, colour=RED)
    for system_key in ("alt+x", "Alt_L"):
        run("xdotool", "key", system_key)
    settle()
    check(show.running(), "a system key (held with Alt) closed the player")
    run("xdotool", "key", "space")
    check(show.wait_exit() == 0, "a key did not close the player")


def scenario_disable_mouse(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED), "DisableMouse": 1})
    start_and_wait(show, colour=RED)
    run("xdotool", "click", "1")
    run("xdotool", "mousemove", "10", "10")
    settle()
    run("xdotool", "mousemove", "300", "300")
    run("xdotool", "click", "3")
    settle()
    check(show.running(), "a click or move closed the player with mouse input disabled")
    run("xdotool", "key", "b")
    check(show.wait_exit() == 0, "a key did not close the player with mouse input disabled")


def scenario_disable_keypress(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED), "DisableKeyPress": 1})
    start_and_wait(show, colour=RED)
    for key in ("a", "Return", "F1"):
        run("xdotool", "key", key)
    settle()
    check(show.running(), "a key other than Escape closed the player")
    run("xdotool", "key", "Escape")
    check(show.wait_exit() == 0, "Escape did not close the player")


def saver_state(tools):
    return run(tools.xss_state).stdout.decode().strip()


def scenario_restores_at_close(tools, folder):
    run("xset", "s", "2", "0")
    # The server's saver works here: it comes on after two idle seconds.
    time.sleep(3.5)
    check(saver_state(tools) == "on", "the X server's screensaver does not come on by itself")
    run("xdotool", "mousemove", "100", "120")
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
    start_and_wait(show, colour=RED)
    time.sleep(3.5)
    check(saver_state(tools) == "off", "the X server's screensaver came on while the player ran")
    run("xdotool", "key", "a")
    check(show.wait_exit() == 0, "a key did not close the player")
    check(pointer() == (100, 120), f"pointer not put back: {pointer()}")
    time.sleep(3.5)
    check(saver_state(tools) == "on", "the screensaver suspension was not released at close")


def classify(colour):
    for name, rgb in (("r", RED), ("g", GREEN), ("b", BLUE)):
        if near(colour, rgb, 60):
            return name
    return None


def scenario_steps_through_playlist(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": 0, "ImageInterval": 1, "ImageEnlargeFit": 1},
                [(RED, 64, 48, ""), (GREEN, 64, 48, ""), (BLUE, 64, 48, "")])
    show.start()
    seen = []
    deadline = time.monotonic() + 9
    while time.monotonic() < deadline and len(seen) < 4:
        name = classify(pixel(SCREEN_W // 2, SCREEN_H // 2))
        if name and (not seen or seen[-1] != name):
            seen.append(name)
        time.sleep(0.1)
    check(show.running(), "player ended on its own")
    show.stop()
    check(seen[:4] == ["r", "g", "b", "r"], f"items shown in the order {seen}, expected r g b r")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario")
    parser.add_argument("--screensaver", required=True)
    parser.add_argument("--ssptool", required=True)
    parser.add_argument("--xss-state", dest="xss_state", required=True)
    tools = parser.parse_args()
    for name in ("screensaver", "ssptool", "xss_state"):
        setattr(tools, name, os.path.abspath(getattr(tools, name)))
    scenario = globals()[f"scenario_{tools.scenario}"]
    folder = tempfile.mkdtemp(prefix="e2e-")
    try:
        with Display():
            scenario(tools, folder)
    except Failure as failure:
        print(f"FAILED {tools.scenario}: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print(f"passed {tools.scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
