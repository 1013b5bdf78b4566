"""Video, RealMedia and music on the real player: placement by display size, hand-off to
the next item, copies in Temp, damaged clips, input while a clip plays, the music order
and pauses (seen through the files the process holds open) and mute (mpv's pcm output
writes what would be heard)."""
import os
import struct
import subprocess
import sys
import time

import e2e_harness as h


def clip(folder, name, rgb=h.RED, w=200, h_=100, seconds=1.0, extra=()):
    path = os.path.join(folder, name)
    codecs = {".mpg": ["-c:v", "mpeg1video", "-c:a", "mp2"], ".rm": ["-c:v", "rv20", "-c:a", "ac3"],
              ".wav": ["-vn", "-c:a", "pcm_s16le"], ".mp3": ["-vn", "-c:a", "libmp3lame"]}[os.path.splitext(name)[1]]
    h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
          "color=c=0x%02X%02X%02X:s=%dx%d:r=25:d=%s" % (rgb + (w, h_, seconds)),
          "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}", *codecs, *extra, path)
    return path


class MediaShow:
    """A show of items {"File": path, ...} packed into the store, or {"Path":..., "StoreOffset": -1}."""

    def __init__(self, tools, folder, settings, items=(), music=()):
        doc = {"ImageInterval": 30, **settings, "PicturePlaylist": list(items), "MusicPlaylist": list(music)}
        self.folder = folder
        self.binary = h.pack_show(tools, folder, doc)
        self.process = None

    def start(self, vo="x11", ao="null"):
        env = dict(os.environ, SCREENSAVER_MPV_VO=vo, SCREENSAVER_MPV_AO=ao)
        self.process = subprocess.Popen([self.binary, "/s"], cwd=self.folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return self

    def open_files(self):
        names = set()
        try:
            for fd in os.listdir(f"/proc/{self.process.pid}/fd"):
                try:
                    names.add(os.readlink(f"/proc/{self.process.pid}/fd/{fd}"))
                except OSError:
                    pass
        except OSError:
            pass
        return names

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def picture(folder, name, rgb):
    path = os.path.join(folder, name)
    h.jpeg(path, rgb, 64, 48)
    return {"Kind": 1, "Path": name, "File": path, "Width": 64, "Height": 48}


def packed(path, caption=""):
    return {"Path": os.path.basename(path), "File": path, "Caption": caption}


# Display-size mode, a point that must show the clip, a point that must not.
SIZES = [(0, (320, 240), (215, 240)), (6, (30, 240), (320, 60)), (4, (170, 240), (150, 240))]


def scenario_media_video_display_sizes(tools, folder):
    source = clip(folder, "red.mpg", h.RED, 200, 100, seconds=4)
    for mode, inside, outside in SIZES:
        run = os.path.join(folder, f"mode{mode}")
        os.mkdir(run)
        show = MediaShow(tools, run, {"MovieDisplaySize": mode, "BackgroundColor": 0}, [packed(source)]).start()
        try:
            h.check(h.wait_until(lambda: h.near(h.pixel(*inside), h.RED, 60), 3, 0.1),
                    f"mode {mode}: clip not at {inside}: {h.pixel(*inside)}")
            h.check(h.near(h.pixel(*outside), h.BLACK, 40), f"mode {mode}: clip reaches {outside}")
        finally:
            show.stop()


def scenario_media_clip_hands_on_and_stays_in_temp(tools, folder):
    source = clip(folder, "one.mpg", h.RED, 200, 100, seconds=1)
    show = MediaShow(tools, folder, {}, [packed(source), picture(folder, "g.jpg", h.GREEN)]).start()
    try:
        h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.RED, 60), 4, 0.05), "clip never shown")
        red_seen = time.monotonic()
        h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.GREEN, 60), 4, 0.05), "next item never shown")
        # One second of clip, then the next item within 1.5 s of its end.
        h.check(time.monotonic() - red_seen < 2.5, f"next item {time.monotonic() - red_seen:.2f} s after the clip")
        copy = os.path.join(folder, "Temp", "one.mpg")
        h.check(os.path.exists(copy), "no copy of the clip in Temp")
        with open(copy, "rb") as a, open(source, "rb") as b:
            h.check(a.read() == b.read(), "the copy in Temp differs from the clip")
        h.check(show.process.poll() is None, "player ended")
    finally:
        show.stop()


def scenario_media_damaged_clip_does_not_stall(tools, folder):
    bad = os.path.join(folder, "bad.mpg")
    with open(bad, "wb") as f:
        f.write(bytes((i * 7919) % 251 for i in range(20000)))
    items = [packed(bad), {"Path": "missing.rm", "StoreOffset": -1, "Kind": 4},
             {"Path": "nowhere.mpg", "StoreOffset": -3, "Kind": 3}, picture(folder, "g.jpg", h.GREEN)]
    show = MediaShow(tools, folder, {}, items).start()
    try:
        started = time.monotonic()
        h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.GREEN, 60), 6, 0.05), "show stalled on bad clips")
        h.check(time.monotonic() - started < 5, f"took {time.monotonic() - started:.2f} s")
    finally:
        show.stop()


def scenario_media_input_closes_while_video_plays(tools, folder):
    source = clip(folder, "long.mpg", h.RED, 640, 480, seconds=20)
    for action in ("move", "click", "key"):
        run = os.path.join(folder, action)
        os.mkdir(run)
        show = MediaShow(tools, run, {"MovieDisplaySize": 6}, [packed(source)]).start()
        try:
            h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.RED, 60), 5, 0.05), "clip never shown")
            time.sleep(0.5)
            if action == "move":
                h.run("xdotool", "mousemove", "320", "240")
                h.run("xdotool", "mousemove", "340", "260")
            elif action == "click":
                h.run("xdotool", "click", "1")
            else:
                h.run("xdotool", "key", "a")
            pressed = time.monotonic()
            h.check(show.process.wait(5) is not None, f"{action} did not close the player")
            h.check(time.monotonic() - pressed < 1.5, f"{action} closed after {time.monotonic() - pressed:.2f} s")
        finally:
            show.stop()


def scenario_media_real_clip_plays_and_hands_on(tools, folder):
    source = clip(folder, "real.rm", h.BLUE, 200, 100, seconds=1)
    show = MediaShow(tools, folder, {"MovieDisplaySize": 0}, [packed(source), picture(folder, "g.jpg", h.GREEN)])
    show.start()
    try:
        h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.BLUE, 70), 5, 0.05), "RealMedia clip never shown")
        h.check(h.near(h.pixel(215, 240), h.BLACK, 40), "RealMedia clip larger than its natural size")
        h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.GREEN, 60), 4, 0.05), "next item never shown")
    finally:
        show.stop()


def scenario_media_music_order_and_pauses(tools, folder):
    tracks = [clip(folder, f"t{i}.wav", seconds=1) for i in range(3)]
    music = [{"Path": t, "StoreOffset": -1, "Kind": 5} for t in tracks]
    show = MediaShow(tools, folder, {"MusicInterval": 1, "MusicPlayOrder": 0}, [], music).start(vo="null")
    try:
        seen, started, first = [], time.monotonic(), None
        while time.monotonic() - started < 9 and len(seen) < 8:
            open_tracks = [i for i, t in enumerate(tracks) if t in show.open_files()]
            state = open_tracks[0] if open_tracks else None
            if state is not None and first is None:
                first = time.monotonic() - started
            if not seen or seen[-1] != state:
                seen.append(state)
            time.sleep(0.05)
        # Measured from the process start, Qt's and mpv's start-up included.
        h.check(first is not None and first < 2.0, f"first track open after {first}")
        played = [s for s in seen if s is not None]
        h.check(played[:4] == [0, 1, 2, 0], f"track order {seen}")
        # Every change of track passes through a pause with no track open.
        h.check(all(a is None or b is None for a, b in zip(seen, seen[1:])), f"no pause between tracks: {seen}")
    finally:
        show.stop()


def scenario_media_music_mute_means_no_music(tools, folder):
    track = clip(folder, "t.wav", seconds=1)
    show = MediaShow(tools, folder, {"MusicMute": 1}, [picture(folder, "g.jpg", h.GREEN)],
                     [{"Path": track, "StoreOffset": -1, "Kind": 5}]).start(vo="null")
    try:
        h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.GREEN, 60), 5), "show did not start")
        time.sleep(1.5)
        h.check(track not in show.open_files(), "muted music opened its track")
        with open(f"/proc/{show.process.pid}/maps") as maps:
            h.check("libmpv" not in maps.read(), "libmpv loaded for a show without media to play")
    finally:
        show.stop()


def pcm_peak(path):
    """Sample count and peak of a WAV file of 16-bit integers or 32-bit floats (plain or
    extensible header)."""
    with open(path, "rb") as f:
        data = f.read()
    tag, = struct.unpack_from("<H", data, 20)
    if tag == 0xFFFE:
        tag, = struct.unpack_from("<H", data, 44)
    start = data.index(b"data") + 8
    samples = data[start:]
    code, size = ("f", 4) if tag == 3 else ("h", 2)
    values = struct.unpack("<%d%s" % (len(samples) // size, code), samples[:len(samples) // size * size])
    return len(values), max((abs(v) for v in values), default=0)


def scenario_media_movie_mute_silences_clips(tools, folder):
    source = clip(folder, "tone.mpg", h.RED, 200, 100, seconds=1)
    for mute in (0, 1):
        run = os.path.join(folder, f"mute{mute}")
        os.mkdir(run)
        show = MediaShow(tools, run, {"MovieMute": mute}, [packed(source), picture(run, "g.jpg", h.GREEN)])
        show.start(vo="null", ao="pcm")
        try:
            h.check(h.wait_until(lambda: h.near(h.pixel(320, 240), h.GREEN, 60), 6), "clip did not hand on")
        finally:
            show.stop()
        count, peak = pcm_peak(os.path.join(run, "audiodump.wav"))
        h.check(count > 20000, f"mute {mute}: only {count} samples written")
        h.check((peak == 0) == (mute == 1), f"mute {mute}: peak {peak}")


if __name__ == "__main__":
    sys.exit(h.main(globals()))
