#!/usr/bin/env python3
"""Flash items: time to the movie's first frame and memory of the whole process tree.

On a private Xvfb, for a show of one looping Flash movie and for a show of one picture:
time from starting `SHOW /s` to the item on screen (a pixel of its colour at the centre),
then, after the item has played for a few seconds, the memory of the player and every
process under it (the web engine's renderer, zygotes and utilities), as the sum of RSS
and the sum of PSS (shared pages counted once). Prints medians of the runs.
Usage: bench/flash_bench.py BUILD_DIR [RUNS] (a Release build; as root it sets
QTWEBENGINE_DISABLE_SANDBOX, the engine's sandbox cannot run there).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import swf_writer  # noqa: E402

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
screensaver = os.path.join(build, "src/app/screensaver")
ssptool = os.path.join(build, "tools/ssptool/ssptool")
W, H = 1280, 1024
if os.geteuid() == 0:
    os.environ["QTWEBENGINE_DISABLE_SANDBOX"] = "1"


def free_display():
    for number in range(40, 50):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return number
    sys.exit("no free X display between :40 and :49")


def pixel(x, y):
    data = subprocess.run(["/usr/bin/import", "-silent", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                           "rgb:-"], capture_output=True).stdout
    return tuple(data[:3])


def tree(pid):
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        try:
            with open(f"/proc/{current}/task/{current}/children") as f:
                todo += [int(child) for child in f.read().split()]
        except OSError:
            pass
    return found


def memory_kib(pids):
    rss = pss = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass
    return rss, pss


def make_show(folder, item):
    show = {"ImageInterval": 600, "BackgroundMode": 0, "BackgroundColor": 0x00FF00, "FlashAutoFlip": 0,
            "FlashDisplaySize": 4, "PicturePlaylist": [item]}
    with open(os.path.join(folder, "show.json"), "w") as f:
        json.dump(show, f)
    subprocess.run([ssptool, "pack", os.path.join(folder, "show.json"), "-o", os.path.join(folder, "Show")], check=True)
    os.symlink(screensaver, os.path.join(folder, "Show"))
    return os.path.join(folder, "Show")


def measure(binary, expected):
    started = time.monotonic()
    process = subprocess.Popen([binary, "/s"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - started < 90:
            colour = pixel(W // 2, H // 2)
            if all(abs(a - b) < 40 for a, b in zip(colour, expected)):
                break
            time.sleep(0.02)
        else:
            sys.exit("the item never appeared")
        shown = time.monotonic() - started
        peak = (0, 0)
        for _ in range(10):  # five seconds of playing
            time.sleep(0.5)
            peak = max(peak, memory_kib(tree(process.pid)))
        processes = len(tree(process.pid))
        return shown, peak, processes
    finally:
        process.kill()
        process.wait()
        time.sleep(1)


def main():
    folder = tempfile.mkdtemp(prefix="flash-bench-")
    number = free_display()
    server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{W}x{H}x24", "-nolisten", "tcp", "-noreset"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = f":{number}"
    try:
        time.sleep(1)
        movie = os.path.join(folder, "movie.swf")
        with open(movie, "wb") as f:
            f.write(swf_writer.movie([(255, 0, 0), (255, 0, 0), (0, 0, 255), (0, 0, 255)], 320, 240, rate=12))
        picture = os.path.join(folder, "picture.jpg")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0xFF0000:s=320x240",
                        "-frames:v", "1", picture], check=True)
        cases = []
        for name, item in (("flash", {"Kind": 2, "Path": "movie.swf", "Extension": ".swf", "File": movie}),
                           ("picture", {"Kind": 1, "Path": "picture.jpg", "Extension": ".jpg", "File": picture})):
            os.mkdir(os.path.join(folder, name))
            item.update(Caption="", Width=320, Height=240)
            cases.append((name, make_show(os.path.join(folder, name), item)))
        for name, binary in cases:
            results = [measure(binary, (255, 0, 0)) for _ in range(runs)]
            shown = statistics.median(r[0] for r in results)
            rss = statistics.median(r[1][0] for r in results) / 1024
            pss = statistics.median(r[1][1] for r in results) / 1024
            print(f"{name:8s} start to first frame {shown * 1000:7.0f} ms   process tree ({results[0][2]} processes) "
                  f"peak RSS {rss:6.0f} MiB, PSS {pss:6.0f} MiB   (median of {runs}, load {os.getloadavg()[0]:.1f})")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)


main()
