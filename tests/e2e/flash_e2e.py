#!/usr/bin/env python3
"""End-to-end scenarios of Flash items: the real binary plays movies written by swf_writer
through its web-engine module on a private Xvfb; the screen shows which frame plays.

CI runs as root, where the web engine's sandbox cannot run: these tests (and only they)
switch it off with QTWEBENGINE_DISABLE_SANDBOX.
"""
import functools
import http.server
import os
import pwd
import subprocess
import sys
import threading
import time

import e2e_harness
import swf_writer
from desktop_e2e import HostWindow, hosted
from e2e_harness import *  # noqa: F401,F403 (the scenarios' shared vocabulary)

if os.geteuid() == 0:
    os.environ["QTWEBENGINE_DISABLE_SANDBOX"] = "1"

YELLOW, CYAN = (255, 255, 0), (0, 255, 255)
FRAMES = [RED, BLUE, YELLOW, CYAN]
MOVIE_W, MOVIE_H = 200, 100
# Where a movie of MOVIE_W x MOVIE_H lands at its original size: centred.
LEFT, TOP = (SCREEN_W - MOVIE_W) // 2, (SCREEN_H - MOVIE_H) // 2
CENTRE = (SCREEN_W // 2, SCREEN_H // 2)


class FlashShow(Show):
    """A show whose playlist holds movies (("swf", bytes)), web movies (("web", address))
    and pictures (("jpg", rgb))."""

    def __init__(self, tools, folder, settings, items):
        self.tools, self.folder, self.process = tools, folder, None
        playlist = []
        for index, (kind, content) in enumerate(items):
            path = os.path.join(folder, f"item{index}.{kind}")
            if kind == "web":
                playlist.append({"Kind": 2, "Caption": "", "Path": content, "Extension": ".swf", "StoreOffset": -5,
                                 "Width": MOVIE_W, "Height": MOVIE_H})
            elif kind == "swf":
                with open(path, "wb") as f:
                    f.write(content)
                playlist.append({"Kind": 2, "Caption": "", "Path": f"item{index}.swf", "Extension": ".swf",
                                 "File": path, "Width": MOVIE_W, "Height": MOVIE_H})
            else:
                jpeg(path, content, 64, 48)
                playlist.append({"Kind": 1, "Caption": "", "Path": f"item{index}.jpg", "Extension": ".jpg",
                                 "File": path, "Width": 64, "Height": 48})
        show = {"ImageInterval": 30, "BackgroundMode": 0, "BackgroundColor": colour_value(GREEN), "FlashAutoFlip": 1,
                "FlashDisplaySize": 0, **settings, "PicturePlaylist": playlist}
        self.binary = pack_show(tools, folder, show)


def first_frame(show, colour=RED, timeout=60):
    """Starts the show and returns the time its movie's first frame appeared."""
    started = time.monotonic()
    show.start()
    check(wait_until(lambda: near(pixel(*CENTRE), colour), timeout, 0.05),
          f"the movie's first frame never appeared (centre shows {pixel(*CENTRE)})")
    seen = time.monotonic()
    print(f"first frame on screen {seen - started:.2f} s after start")
    return seen


def scenario_flash_movie_placed_and_stays(tools, folder):
    # Auto-flip off keeps a working movie forever, also with another item waiting.
    show = FlashShow(tools, folder, {"FlashAutoFlip": 0},
                     [("swf", swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=2)), ("jpg", WHITE)])
    try:
        first_frame(show)
        inside = [(LEFT + 1, TOP + 1), (LEFT + MOVIE_W - 2, TOP + 1), (LEFT + 1, TOP + MOVIE_H - 2),
                  (LEFT + MOVIE_W - 2, TOP + MOVIE_H - 2)]
        outside = [(LEFT - 2, TOP + 50), (LEFT + MOVIE_W + 1, TOP + 50), (LEFT + 100, TOP - 2),
                   (LEFT + 100, TOP + MOVIE_H + 1), (5, 5)]
        frame = grab(0, 0, SCREEN_W, SCREEN_H)

        def at(x, y):
            return tuple(frame[(y * SCREEN_W + x) * 3:(y * SCREEN_W + x) * 3 + 3])
        colour = at(*CENTRE)
        for point in inside:
            check(near(at(*point), colour), f"movie does not fill its rectangle at {point}: {at(*point)}")
        for point in outside:
            check(near(at(*point), GREEN), f"background not visible around the movie at {point}: {at(*point)}")
        seen = set()
        deadline = time.monotonic() + 6
        while time.monotonic() < deadline:
            seen.update(name for name, rgb in zip("RBYC", FRAMES) if near(pixel(*CENTRE), rgb))
            check(not near(pixel(*CENTRE), WHITE), "the show left a movie although auto-flip is off")
            time.sleep(0.1)
        check(seen == set("RBYC"), f"the movie did not run through its frames (saw {sorted(seen)})")
        check(show.running(), "player ended on its own")
        run("xdotool", "key", "a")
        check(show.wait_exit() == 0, "a key did not end the player with status 0")
    finally:
        show.stop()


def hand_on_time(show, movie_seconds):
    """Seconds from the movie's end to the next picture on screen."""
    shown = first_frame(show)
    check(wait_until(lambda: near(pixel(*CENTRE), WHITE), movie_seconds + 6, 0.05),
          f"the next picture never followed the movie (centre shows {pixel(*CENTRE)})")
    late = time.monotonic() - (shown + movie_seconds)
    print(f"next item on screen {late:.2f} s after the movie's end")
    return late


def scenario_flash_autoflip_hands_on(tools, folder):
    # Four frames at 4 per second: the timeline runs out after a second and loops.
    show = FlashShow(tools, folder, {}, [("swf", swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=4)), ("jpg", WHITE)])
    try:
        late = hand_on_time(show, 1.0)
        check(late < 1.5, f"the next item came {late:.2f} s after the movie's end")
    finally:
        show.stop()


def scenario_flash_stopping_movie_hands_on(tools, folder):
    # A movie that stops on its last frame is over once its timeline has run out.
    movie = swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=4, stop_at_end=True)
    show = FlashShow(tools, folder, {}, [("swf", movie), ("jpg", WHITE)])
    try:
        late = hand_on_time(show, 1.0)
        check(late < 1.5, f"the next item came {late:.2f} s after the movie's end")
    finally:
        show.stop()


def scenario_flash_one_frame_flips_at_first_check(tools, folder):
    show = FlashShow(tools, folder, {}, [("swf", swf_writer.movie([RED], MOVIE_W, MOVIE_H, rate=12)), ("jpg", WHITE)])
    try:
        late = hand_on_time(show, 0.0)
        check(late < 1.2, f"a one-frame movie was left {late:.2f} s after its first check was due")
    finally:
        show.stop()


def scenario_flash_clicks_reach_movie_keys_close(tools, folder):
    show = FlashShow(tools, folder, {"FlashAllowMouse": 1, "FlashAutoFlip": 0},
                     [("swf", swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=2))])
    try:
        first_frame(show)
        run("xdotool", "mousemove", str(CENTRE[0]), str(CENTRE[1]))
        run("xdotool", "click", "1")
        run("xdotool", "mousemove", str(LEFT + 20), str(TOP + 20), "click", "3")
        settle()
        check(show.running(), "a click on the movie closed the player although the movie owns the mouse")
        run("xdotool", "key", "space")
        check(show.wait_exit() == 0, "a key did not end the player with status 0")
    finally:
        show.stop()


def scenario_flash_movie_in_host_window(tools, folder):
    # Qt makes the window anew for the web engine's surface; it must stay in the host's window.
    show = FlashShow(tools, folder, {"FlashAutoFlip": 0}, [("swf", swf_writer.movie([RED], MOVIE_W, MOVIE_H))])
    host = HostWindow(tools, 400, 300)
    hosted(show, "--window-id", host.id)
    try:
        centre = (200, 150)
        check(wait_until(lambda: near(pixel(*centre), RED), 60, 0.2),
              f"the movie never showed in the host's window: {pixel(*centre)}")
        check(near(pixel(5, 5), GREEN), f"the show's background is not around the movie: {pixel(5, 5)}")
        visible = run("xdotool", "search", "--onlyvisible", "--pid", str(show.process.pid)).stdout.split()
        root = run("xwininfo", "-root").stdout.decode().split("Window id: ")[1].split()[0]
        for window in visible:
            parent = run("xwininfo", "-children", "-id", window).stdout.decode().split("Parent window id: ")[1].split()[0]
            check(parent != root, f"the player shows a window of its own on the desktop: {window}")
        host.send("destroy")
        check(show.wait_exit(5) == 0, "the show did not end with status 0 when its window went")
    finally:
        show.stop()
        host.close()


def scenario_flash_damaged_movie_does_not_stall(tools, folder):
    good = swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=4)
    damaged = good[:8] + bytes(range(256)) * 4  # a valid header over garbage
    # Neither text that is no movie nor a damaged one holds the show, and the SWF
    # player's own error panel never appears over it.
    show = FlashShow(tools, folder, {}, [("swf", b"not a movie\n" * 50), ("swf", damaged), ("jpg", WHITE)])
    try:
        started = time.monotonic()
        show.start()
        seen = []

        def picture_shown():
            seen.append(pixel(*CENTRE))
            return near(seen[-1], WHITE)
        check(wait_until(picture_shown, 50, 0.1), f"the show stalled on a damaged movie (centre shows {pixel(*CENTRE)})")
        others = [c for c in seen if not near(c, BLACK) and not near(c, WHITE)]
        check(not others, f"something other than black showed for the damaged movies: {others[:3]}")
        print(f"damaged movies skipped after {time.monotonic() - started:.2f} s")
        check(show.running(), "a damaged movie ended the player")
    finally:
        show.stop()


def scenario_flash_sandboxed_for_a_user(tools, folder):
    # The engine's sandbox runs for an ordinary user: no variable switches it off there.
    show = FlashShow(tools, folder, {"FlashAutoFlip": 0}, [("swf", swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=2))])
    environment = {k: v for k, v in os.environ.items() if k != "QTWEBENGINE_DISABLE_SANDBOX"}
    command = [show.binary, "/s"]
    if os.geteuid() == 0:
        user = pwd.getpwnam("nobody")
        home = os.path.join(folder, "home")
        os.mkdir(home)
        for path in (folder, home):
            os.chown(path, user.pw_uid, user.pw_gid)
        os.chmod(os.path.dirname(folder), 0o755)
        environment.update(HOME=home, XDG_RUNTIME_DIR=home)
        command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "--"] + command
    show.process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        check(wait_until(lambda: near(pixel(*CENTRE), RED) or near(pixel(*CENTRE), BLUE), 40, 0.1),
              f"the movie did not play with the sandbox on (centre shows {pixel(*CENTRE)})")
        engines = run("pgrep", "-a", "-f", "QtWebEngineProcess").stdout.decode().splitlines()
        check(engines, "no engine process runs")
        check(not any("--no-sandbox" in line for line in engines), "the engine's sandbox was switched off")
        check(show.running(), "player ended on its own")
    finally:
        show.stop()


def scenario_flash_picture_show_never_loads_engine(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(GREEN)}, [(BLUE, 64, 48, "")])
    try:
        start_and_wait(show, colour=BLUE)
        maps = open(f"/proc/{show.process.pid}/maps").read()
        check("WebEngine" not in maps and "screensaver-flash" not in maps, "a show without Flash loaded the web engine")
        check(not open(f"/proc/{show.process.pid}/task/{show.process.pid}/children").read().split(),
              "a show without Flash started child processes")
    finally:
        show.stop()


def scenario_flash_web_movie(tools, folder):
    web = os.path.join(folder, "web")
    os.mkdir(web)
    with open(os.path.join(web, "movie.swf"), "wb") as f:
        f.write(swf_writer.movie(FRAMES, MOVIE_W, MOVIE_H, rate=2))
    requests = []

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            requests.append(self.path)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=web))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = f"http://127.0.0.1:{server.server_address[1]}/movie.swf"
    show = FlashShow(tools, folder, {"FlashAutoFlip": 0}, [("web", address)])
    try:
        first_frame(show)
        check(requests == ["/movie.swf"], f"the movie was not fetched once from the web: {requests}")
        check(show.running(), "player ended on its own")
    finally:
        show.stop()
        server.shutdown()


if __name__ == "__main__":
    sys.exit(e2e_harness.main(globals()))
