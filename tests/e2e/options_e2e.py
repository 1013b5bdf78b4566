#!/usr/bin/env python3
"""End-to-end scenarios of the options dialog: the real binary in /c and /v on a private Xvfb.

Each scenario packs a show with ssptool, opens its dialog through a link named after the
show, clicks it with xdotool, and reads what OK saved with ssptool dump.
"""
import json
import os
import shutil
import subprocess
import sys
import time

import e2e_harness
from e2e_harness import *  # noqa: F401,F403 (the scenarios' shared vocabulary)

TITLE = "Ocean Properties"
BASE = {"Title": "Ocean", "ShowOptionPage": 1, "ShowLogo": 1, "AuthorWebSite": "www.example.com",
        "AuthorEMail": "jane@example.com", "AuthorName": "Jane", "ImageInterval": 12,
        "CaptionFont": {"Name": "No Such Face", "Color": 255, "Charset": 0, "Size": 13, "Bold": True,
                        "Italic": False, "Underline": True, "StrikeOut": False}}
OK, CANCEL = (448 + 37, 8 + 12), (448 + 37, 40 + 12)


def make_show(tools, folder, settings=None, pictures=((BLUE, 32, 32, ""),), music=1, logo=True):
    os.makedirs(folder, exist_ok=True)
    tunes = []
    for index in range(music):
        path = os.path.join(folder, f"tune{index}.mp3")
        run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=duration=0.2", path)
        tunes.append({"Kind": 5, "Path": f"tune{index}.mp3", "Extension": ".mp3", "File": path})
    extra = {}
    if logo:
        jpeg(os.path.join(folder, "logo.jpg"), GREEN, 220, 32)
        extra = {"LogoFile": os.path.join(folder, "logo.jpg"), "LogoOffset": -1}
    return Show(tools, folder, {**BASE, **extra, **(settings or {}), "MusicPlaylist": tunes}, pictures)


def show_file(show):
    return os.path.join(show.folder, "Show.ssp")


def file_bytes(show):
    with open(show_file(show), "rb") as f:
        return f.read()


def dump(tools, show):
    return json.loads(run(tools.ssptool, "dump", show_file(show)).stdout)


def open_dialog(show, mode="/c"):
    show.start(mode)
    window = window_by_name(TITLE)
    check(window, f"no window titled {TITLE!r} appeared")
    check(wait_until(lambda: b"IsViewable" in run("xwininfo", "-id", str(window)).stdout, 10), "dialog not mapped")
    time.sleep(0.5)  # first paint
    return window, window_geometry(window)


def click(x, y):
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    time.sleep(0.3)


def red_pixels(x, y, w, h):
    data = grab(x, y, w, h)
    found = []
    for index in range(0, len(data), 3):
        r, g, b = data[index], data[index + 1], data[index + 2]
        if r > 200 and g < 60 and b < 60:
            found.append((x + (index // 3) % w, y + (index // 3) // w))
    return found


def checked_selector(geometry):
    """Top-left corner of the checked selector, from its red frame; checks its LED on the way.

    The selector column is the strip left of the page container. The checked selector's frame
    and its LED mark are the only red there: a solid disc in the LED box (109,11)-(120,22)."""
    x, y, w, h = geometry
    run("xdotool", "mousemove", "0", "0")  # a hovered caption would turn red
    time.sleep(0.3)
    red = red_pixels(x, y, 140, h)
    check(red, "no red in the selector column")
    left = min(px for px, _ in red)
    top = min(py for _, py in red)
    for px, py in red:
        on_frame = px == left or py in (top, top + 32)
        in_mark = left + 111 <= px <= left + 117 and top + 13 <= py <= top + 19
        check(left <= px <= left + 119 and top <= py <= top + 32 and (on_frame or in_mark),
              f"red at {px - x},{py - y} outside the checked selector's frame and LED mark")
    mark = red_pixels(left + 111, top + 13, 7, 7)
    check(len(mark) >= 37, f"the LED mark is not a solid disc ({len(mark)} red pixels)")
    check(not red_pixels(left + 110, top + 16, 1, 1) and not red_pixels(left + 118, top + 16, 1, 1),
          "the LED ring around the mark is red")
    return left, top


def sheet_origin(geometry):
    """Where the pages of the dialog start, from the General selector at 8, 24 of its sheet."""
    left, top = checked_selector(geometry)
    return left - 8, top - 24


NOTEBOOK_LEFT = 440 - 8 - 302  # the page container keeps to the sheet's right edge


def scenario_options_window_title_and_size(tools, folder):
    show = make_show(tools, os.path.join(folder, "logo"))
    window, (x, y, w, h) = open_dialog(show)
    check(run("xdotool", "getwindowname", str(window)).stdout.decode().strip() == TITLE, "window title")
    check((w, h) == (529, 321), f"client size with the logo is {w}x{h}")
    check(near(pixel(x + 220, y + 32), GREEN), f"logo not in the top strip: {pixel(x + 220, y + 32)}")
    left, top = checked_selector((x, y, w, h))
    window_geometry_top = y
    check(top - y > 64, "the pages do not start below the logo")
    show.stop()

    show = make_show(tools, os.path.join(folder, "plain"), {"ShowLogo": 0})
    window, (x, y, w, h) = open_dialog(show)
    check((w, h) == (529, 257), f"client size without the logo is {w}x{h}")
    _, top_plain = checked_selector((x, y, w, h))
    logo_top = top - window_geometry_top
    check(top_plain - y == logo_top - 64, "the pages did not move up by the logo's height")
    show.stop()


def scenario_options_ok_keeps_settings(tools, folder):
    show = make_show(tools, folder, {"CaptionLocation": 4, "MusicRandomOne": 1, "OptionsTheme": "Luna",
                                     "Reserved7": 9, "Note": "kept"})
    before, before_bytes = dump(tools, show), file_bytes(show)
    window, (x, y, w, h) = open_dialog(show)
    click(x + OK[0], y + OK[1])
    check(show.wait_exit(5) == 0, "OK did not end the program with status 0")
    after = dump(tools, show)
    before.pop("FormatVersion")
    after.pop("FormatVersion")
    check(after == before, "OK without changes changed settings: " +
          ", ".join(k for k in before if before[k] != after.get(k)))
    check(file_bytes(show) == before_bytes, "OK without changes changed the file's bytes")


def scenario_options_check_box_saves_it(tools, folder):
    show = make_show(tools, folder)
    before = dump(tools, show)
    window, geometry = open_dialog(show)
    sheet_x, sheet_y = sheet_origin(geometry)
    # chDisableKeyPress at 24, 48 of the General page.
    click(sheet_x + NOTEBOOK_LEFT + 24 + 8, sheet_y + 48 + 10)
    click(geometry[0] + OK[0], geometry[1] + OK[1])
    check(show.wait_exit(5) == 0, "OK did not end the program")
    after = dump(tools, show)
    changed = {k for k in before if before[k] != after.get(k)} - {"FormatVersion"}
    check(changed == {"DisableKeyPress"}, f"saved changes: {sorted(changed)}")
    check(after["DisableKeyPress"] == 1, "DisableKeyPress not saved as 1")


def scenario_options_cancel_escape_close_keep_bytes(tools, folder):
    show = make_show(tools, folder)
    original = file_bytes(show)
    ways = {
        "Cancel": lambda window, x, y: click(x + CANCEL[0], y + CANCEL[1]),
        "Escape": lambda window, x, y: run("xdotool", "key", "Escape"),
        "close box": lambda window, x, y: close_window(window),
    }
    for name, close in ways.items():
        window, geometry = open_dialog(show)
        sheet_x, sheet_y = sheet_origin(geometry)
        click(sheet_x + NOTEBOOK_LEFT + 24 + 8, sheet_y + 24 + 10)  # chDisableMouse
        close(window, geometry[0], geometry[1])
        check(show.wait_exit(5) == 0, f"{name} did not end the program with status 0")
        check(file_bytes(show) == original, f"{name} changed the show file")


def scenario_options_view_cannot_save(tools, folder):
    show = make_show(tools, folder)
    original = file_bytes(show)
    window, geometry = open_dialog(show, "/v")
    sheet_x, sheet_y = sheet_origin(geometry)
    click(sheet_x + NOTEBOOK_LEFT + 24 + 8, sheet_y + 24 + 10)
    click(geometry[0] + OK[0], geometry[1] + OK[1])
    time.sleep(1)
    check(show.running(), "OK ended the view-only dialog")
    check(file_bytes(show) == original, "the view-only dialog changed the show file")
    close_window(window)
    check(show.wait_exit(5) == 0, "the close box did not end the view-only dialog")
    check(file_bytes(show) == original, "closing the view-only dialog changed the show file")


def scenario_options_selectors_pictures_music(tools, folder):
    show = make_show(tools, folder, music=2)
    window, geometry = open_dialog(show)
    left, top = checked_selector(geometry)
    # General, Image, Music from the top at t, t + 40, t + 80; nothing below.
    for step, name in ((40, "Image"), (80, "Music")):
        click(left + 60, top + step + 16)
        check(checked_selector(geometry) == (left, top + step), f"{name} is not at t + {step}")
    click(left + 60, top + 120 + 16)
    check(checked_selector(geometry) == (left, top + 80), "a selector answered below Music")
    show.stop()


def scenario_options_read_only_show(tools, folder):
    """A show the user cannot write: /c ends at once with one line on stderr and no window,
    /v opens it, and neither changes it. Run as nobody, since root may write anything."""
    show = make_show(tools, folder)
    binary = os.path.join(folder, "Show")
    os.unlink(binary)
    shutil.copy(tools.screensaver, binary)
    os.chmod(binary, 0o755)
    os.chmod(show_file(show), 0o444)
    os.chmod(folder, 0o755)
    original = file_bytes(show)

    def start(mode):
        command = ["env", f"DISPLAY={os.environ['DISPLAY']}", "HOME=/tmp", binary, mode]
        if os.geteuid() == 0:
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    process = start("/c")
    try:
        _, errors = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        raise Failure("/c on a read-only show did not end")
    lines = errors.decode().strip().splitlines()
    check(process.returncode == 1, f"/c on a read-only show ended with {process.returncode}")
    check(len(lines) == 1 and show_file(show) in lines[0], f"/c on a read-only show said {lines}")
    check(not window_by_name(TITLE, timeout=0.5), "/c on a read-only show opened a window")

    show.process = start("/v")
    window = window_by_name(TITLE)
    check(window, "/v did not open the read-only show")
    x, y, w, h = window_geometry(window)
    time.sleep(0.5)
    click(x + OK[0], y + OK[1])
    time.sleep(0.5)
    check(show.running(), "OK ended the view-only dialog")
    close_window(window)
    check(show.wait_exit(5) == 0, "the close box did not end the view-only dialog")
    check(file_bytes(show) == original, "the read-only show file changed")


def scenario_options_no_display(tools, folder):
    show = make_show(tools, folder)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
    for mode in ("/c", "/v"):
        result = subprocess.run([show.binary, mode], env=env, capture_output=True, timeout=10)
        check(result.returncode == 1, f"{mode} without a display ended with {result.returncode}")
        lines = result.stderr.decode().strip().splitlines()
        check(len(lines) == 1 and "display" in lines[0], f"{mode} without a display said {lines}")


def scenario_options_author_links(tools, folder):
    """The web label and the logo open the http address, the e-mail label a mailto: address,
    through the desktop's opener (a recorder here, first on PATH); unsafe texts open nothing."""
    record = os.path.join(folder, "opened")
    opener = os.path.join(folder, "bin", "xdg-open")
    os.makedirs(os.path.dirname(opener))
    with open(opener, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{record}'\n")
    os.chmod(opener, 0o755)
    os.environ["PATH"] = os.path.dirname(opener) + ":" + os.environ["PATH"]

    def opened():
        time.sleep(0.5)
        if not os.path.exists(record):
            return []
        with open(record) as f:
            lines = f.read().splitlines()
        os.unlink(record)
        return lines

    for site, mail, expected in (("www.example.com/a;b", "jane@example.com",
                                  ["http://www.example.com/a;b", "mailto:jane@example.com",
                                   "http://www.example.com/a;b"]),
                                 ("javascript:alert(1)", "jane@example.com?attach=/etc/passwd", [])):
        show = make_show(tools, os.path.join(folder, str(len(expected))),
                         {"AuthorWebSite": site, "AuthorEMail": mail})
        window, geometry = open_dialog(show)
        sheet_x, sheet_y = sheet_origin(geometry)
        click(sheet_x + 80, sheet_y - 10)  # the About tab
        clicked = []
        click(sheet_x + 48 + 10, sheet_y + 72 + 6)  # LabelWebSite at 24, 64 of the group box at 24, 8
        clicked += opened()
        click(sheet_x + 48 + 10, sheet_y + 88 + 6)  # LabelEMail at 24, 80
        clicked += opened()
        click(geometry[0] + 200, geometry[1] + 32)  # the logo
        clicked += opened()
        check(clicked == expected, f"opened {clicked}, expected {expected}")
        show.stop()


if __name__ == "__main__":
    sys.exit(e2e_harness.main(globals()))
