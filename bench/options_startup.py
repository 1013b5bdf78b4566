#!/usr/bin/env python3
"""Time from starting `SHOW /c` to the options dialog mapped on screen, on a private Xvfb.

Waits for the dialog's MapNotify on the root window (no polling), checks that libmpv is not
loaded in the dialog's process, closes it, and prints the median of the runs.
Usage: bench/options_startup.py BUILD_DIR [RUNS] (a Release build).
"""
import ctypes
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
screensaver = os.path.join(build, "src/app/screensaver")
ssptool = os.path.join(build, "tools/ssptool/ssptool")

xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
MAP_NOTIFY, SUBSTRUCTURE_NOTIFY_MASK = 19, 1 << 19


def free_display():
    for number in range(10, 50):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return number
    sys.exit("no free X display")


def main():
    work = tempfile.mkdtemp()
    number = free_display()
    server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            time.sleep(0.05)
        os.environ["DISPLAY"] = f":{number}"
        os.environ["XDG_RUNTIME_DIR"] = work
        with open(os.path.join(work, "show.json"), "w") as f:
            json.dump({"Title": "Ocean", "ShowOptionPage": 1, "ShowLogo": 1}, f)
        subprocess.run([ssptool, "pack", os.path.join(work, "show.json"), "-o", os.path.join(work, "Show")], check=True)
        binary = os.path.join(work, "Show")
        os.symlink(screensaver, binary)

        display = xlib.XOpenDisplay(None)
        xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
        xlib.XFlush(display)
        event = (ctypes.c_long * 24)()
        times, mpv_loaded = [], False
        for _ in range(runs + 1):  # the first run warms the page cache and is not counted
            while xlib.XPending(display):
                xlib.XNextEvent(display, event)
            start = time.perf_counter()
            process = subprocess.Popen([binary, "/c"], stderr=subprocess.DEVNULL)
            while True:
                xlib.XNextEvent(display, event)
                if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == MAP_NOTIFY:
                    break
            elapsed = time.perf_counter() - start
            with open(f"/proc/{process.pid}/maps") as maps:
                mpv_loaded |= "libmpv" in maps.read()
            process.kill()
            process.wait()
            times.append(elapsed)
        times = times[1:]
        xlib.XCloseDisplay(display)
        print(f"/c start to dialog mapped: median {statistics.median(times) * 1000:.1f} ms, "
              f"min {min(times) * 1000:.1f} ms, max {max(times) * 1000:.1f} ms over {runs} runs")
        print(f"libmpv loaded in the dialog's process: {'yes' if mpv_loaded else 'no'}")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
