#!/usr/bin/env python3
"""End-to-end scenarios of the picture player: the real binary on a private Xvfb.

Each scenario builds a show with ssptool pack from pictures made with ffmpeg, starts the
binary through a link named after the show, drives it with xdotool and checks the screen,
the pointer and the exit status.
"""
import sys
import time

import e2e_harness
from e2e_harness import *  # noqa: F401,F403 (the scenarios' shared vocabulary)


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


if __name__ == "__main__":
    sys.exit(e2e_harness.main(globals()))
