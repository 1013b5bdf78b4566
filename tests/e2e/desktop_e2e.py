#!/usr/bin/env python3
"""End-to-end scenarios of the player on a Linux desktop: hosted in a screensaver host's
window (a window of the test's own, and the real XScreenSaver), installed with ssptool
install, on several monitors, with its input grab, and installed read-only."""
import json
import os
import pwd
import signal
import subprocess
import sys
import time

import e2e_harness
from e2e_harness import *  # noqa: F401,F403 (the scenarios' shared vocabulary)


class HostWindow:
    """A window of another client (tests/e2e/host_window.c)."""

    def __init__(self, tools, w, h):
        helper = os.path.join(os.path.dirname(tools.xss_state), "host_window")
        self.process = subprocess.Popen([helper, str(w), str(h)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.id = self.process.stdout.readline().strip()
        check(self.id.startswith("0x"), "the host window did not start")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def close(self):
        if self.process.poll() is None:
            self.send("quit")
            self.process.wait(5)
        return self.process.stdout.read()


def hosted(show, *arguments, env=None):
    show.process = subprocess.Popen([show.binary, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    env={**os.environ, **(env or {})})
    return show


def ended_within(show, seconds):
    started = time.monotonic()
    status = show.wait_exit(5)
    return status is not None and time.monotonic() - started <= seconds, status


def scenario_desktop_hosted_window(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
    host = HostWindow(tools, 200, 150)
    hosted(show, "--window-id", host.id)
    check(wait_colour(100, 75, RED), f"the show is not in the host's window: {pixel(100, 75)}")
    check(near(pixel(199, 149), RED), "the show does not fill the host's window")
    check(not near(pixel(260, 200), RED), "the show draws outside the host's window")
    # Input neither ends nor moves anything: the host owns it.
    run("xdotool", "mousemove", "300", "300")
    run("xdotool", "key", "a")
    run("xdotool", "click", "1")
    settle()
    check(show.running(), "input ended a hosted show")
    check(pointer() == (300, 300), "the hosted show moved the pointer")
    host.send("resize 400 300")
    check(wait_colour(390, 290, RED, 5), "the show did not follow the host's new size")
    host.send("destroy")
    finished, status = ended_within(show, 1.0)
    check(finished and status == 0, f"the show did not end within 1 s of its window's end (status {status})")
    errors = show.process.stderr.read().decode()
    check("error" not in errors.lower(), f"X errors on stderr: {errors}")
    host.close()


def scenario_desktop_hosted_signal(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(GREEN)})
    for name in ("SIGTERM", "SIGINT"):
        host = HostWindow(tools, 160, 120)
        hosted(show, env={"XSCREENSAVER_WINDOW": host.id})
        check(wait_colour(80, 60, GREEN), f"no show in the window named by XSCREENSAVER_WINDOW: {pixel(80, 60)}")
        show.process.send_signal(getattr(signal, name))
        finished, status = ended_within(show, 1.0)
        check(finished and status == 0, f"{name} did not end the show within 1 s (status {status})")
        errors = show.process.stderr.read().decode()
        check("error" not in errors.lower(), f"X errors on stderr after {name}: {errors}")
        check(near(pixel(80, 60), WHITE), "the host's window still shows the show")
        host.close()


def nobody_home(folder):
    home = os.path.join(folder, "home")
    os.makedirs(home)
    user = pwd.getpwnam("nobody")
    os.chown(home, user.pw_uid, user.pw_gid)
    os.chmod(folder, 0o755)
    return home


def as_nobody(home, *command, **kwargs):
    env = ["env", f"HOME={home}", f"DISPLAY={os.environ['DISPLAY']}", "XDG_DATA_HOME=", "XDG_CACHE_HOME=",
           "SCREENSAVER_MPV_VO=null", "SCREENSAVER_MPV_AO=null"]
    return ["runuser", "-u", "nobody", "--", *env, *command]


def scenario_desktop_xscreensaver(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(BLUE)})
    for name in os.listdir(folder):
        os.chmod(os.path.join(folder, name), 0o755)
    home = nobody_home(folder)
    installed = subprocess.run(as_nobody(home, tools.ssptool, "install", os.path.join(folder, "Show.ssp"),
                                         "--name", "Deep.Blue", "--player", tools.screensaver),
                               capture_output=True, text=True)
    check(installed.returncode == 0, f"ssptool install failed: {installed.stderr}")
    config = os.path.join(home, ".xscreensaver")
    with open(config) as f:
        lines = f.read().split("\n")
    # The show is the list's last entry; the host counts its entries from 0.
    head = next(i for i, line in enumerate(lines) if line.startswith("programs:"))
    end = next(i for i in range(head, len(lines)) if not lines[i].endswith("\\"))
    check("Deep.Blue" in lines[end], f"the show is not the last entry of the list: {lines[end]!r}")
    # The host plays only the installed show, without a splash or fading.
    with open(config, "a") as f:
        f.write(f"mode:\tone\nselected:\t{end - head - 1}\nsplash:\tFalse\nfade:\tFalse\nunfade:\tFalse\n"
                "lock:\tFalse\ntimeout:\t1:00:00\n")
    host = subprocess.Popen(as_nobody(home, "xscreensaver", "-no-splash"), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    try:
        command = as_nobody(home, "xscreensaver-command", "-activate")
        check(wait_until(lambda: subprocess.run(command, capture_output=True).returncode == 0, 15, 0.5),
              "xscreensaver did not answer")
        check(wait_colour(SCREEN_W // 2, SCREEN_H // 2, BLUE, 20),
              f"the installed show is not on the screen: {pixel(SCREEN_W // 2, SCREEN_H // 2)}")
        link = os.path.join(home, ".local/share/screensaver/Deep.Blue/Deep.Blue")
        pids = subprocess.run(["pgrep", "-f", f"^{link} --root"], capture_output=True, text=True).stdout.split()
        check(len(pids) == 1, f"expected one show process, found {pids}")
        os.kill(int(pids[0]), signal.SIGTERM)
        check(wait_until(lambda: not os.path.exists(f"/proc/{pids[0]}"), 1.0, 0.05),
              "SIGTERM did not end the hosted show within 1 s")
    finally:
        host.terminate()
        host.wait(10)


def scenario_desktop_two_monitors(tools, folder):
    # The primary is the right-hand monitor: not at (0, 0).
    set_monitors(("LEFT", 0, 0, 640, 480, False), ("RIGHT", 640, 0, 640, 480, True))
    for index, move_on in enumerate(((100, 100), (900, 100))):
        run("xdotool", "mousemove", "321", "123")
        os.makedirs(os.path.join(folder, str(index)))
        show = Show(tools, os.path.join(folder, str(index)), {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
        start_and_wait(show, colour_at=(960, 240), colour=RED)
        check(near(pixel(640, 0), RED) and near(pixel(1279, 479), RED), "the primary monitor is not covered")
        check(near(pixel(0, 0), BLACK) and near(pixel(639, 479), BLACK), "the other monitor is not black")
        check(pointer() == (1279, 479), f"the pointer is not parked on the primary's corner: {pointer()}")
        run("xdotool", "mousemove", str(move_on[0]), str(move_on[1]))
        settle()
        run("xdotool", "mousemove", str(move_on[0] + 6), str(move_on[1]))
        check(show.wait_exit() == 0, f"a 6-pixel move at {move_on} did not end the show")
        x, y = pointer()
        check(abs(x - 321) <= 1 and abs(y - 123) <= 1, f"the pointer did not come back: {(x, y)}")


scenario_desktop_two_monitors.DISPLAY_SIZE = (1280, 480)


def scenario_desktop_fractional_scale(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED)})
    os.environ["QT_SCALE_FACTOR"] = "1.75"
    try:
        start_and_wait(show, colour=RED)
    finally:
        del os.environ["QT_SCALE_FACTOR"]
    edges = [(SCREEN_W - 1, 0), (SCREEN_W - 1, SCREEN_H - 1), (0, SCREEN_H - 1), (SCREEN_W - 1, SCREEN_H // 2)]
    uncovered = [(x, y) for x, y in edges if not near(pixel(x, y), RED)]
    check(not uncovered, f"uncovered pixels at a scale factor of 1.75: {uncovered}")
    run("xdotool", "key", "a")
    check(show.wait_exit() == 0, "a key did not end the show")


def scenario_desktop_input_grab(tools, folder):
    show = Show(tools, folder, {"BackgroundMode": 0, "BackgroundColor": colour_value(RED), "DisableKeyPress": 1})
    start_and_wait(show, colour=RED)
    # Another client opens a window during the show and takes the focus.
    other = HostWindow(tools, 100, 100)
    other.send("focus")
    time.sleep(0.3)
    run("xdotool", "type", "secret")
    settle()
    check(show.running(), "typing ended a show that only Escape ends")
    run("xdotool", "key", "Escape")
    check(show.wait_exit() == 0, "Escape did not end the show")
    output = other.close()
    check("key" not in output, f"a key reached the other client's window: {output!r}")


def scenario_desktop_read_only_install(tools, folder):
    picture = os.path.join(folder, "bg.jpg")
    jpeg(picture, GREEN, SCREEN_W, SCREEN_H)
    size = os.path.getsize(picture)
    source = os.path.join(folder, "show.json")
    with open(source, "w") as f:
        json.dump({"BackgroundMode": 2, "BackgroundPictureMode": 0, "BackgroundColor": 0, "BackgroundPicture": "bg.jpg",
                   "BackgroundPictureOffset": 0, "BackgroundPictureLength": size, "MusicMute": 1,
                   "MusicPlaylist": [{"Kind": 5, "File": picture}]}, f)
    system = os.path.join(folder, "opt")
    os.makedirs(system)
    run(tools.ssptool, "pack", source, "-o", os.path.join(system, "Meadow"))
    os.symlink(tools.screensaver, os.path.join(system, "Meadow"))
    home = nobody_home(folder)
    os.chmod(system, 0o555)
    player = subprocess.Popen(as_nobody(home, os.path.join(system, "Meadow"), "/s"), stderr=subprocess.PIPE)
    try:
        check(wait_colour(SCREEN_W // 2, SCREEN_H // 2, GREEN), f"no store background: {pixel(10, 10)}")
        check(not os.path.exists(os.path.join(system, "Temp")), "a Temp folder appeared in the read-only folder")
        check(os.path.isdir(os.path.join(home, ".cache/screensaver/Meadow/Temp")), "no per-user Temp folder")
        run("xdotool", "key", "a")
        check(player.wait(10) == 0, "the player did not end on a key")
    finally:
        if player.poll() is None:
            player.kill()
        os.chmod(system, 0o755)


if __name__ == "__main__":
    sys.exit(e2e_harness.main(globals()))
