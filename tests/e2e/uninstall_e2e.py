"""Uninstall (/u) of the real binary on a private Xvfb, answered with the keyboard."""
import json
import os
import subprocess
import sys
import tempfile

import e2e_harness as h


def snapshot(*roots):
    """Every path under roots, with its kind and, for files, its bytes."""
    seen = {}
    for root in roots:
        for folder, folders, files in os.walk(root):
            for name in folders + files:
                path = os.path.join(folder, name)
                if os.path.islink(path):
                    seen[path] = ("link", os.readlink(path))
                elif os.path.isdir(path):
                    seen[path] = ("folder", None)
                else:
                    with open(path, "rb") as f:
                        seen[path] = ("file", f.read())
    return seen


class Install:
    """An installed show: a link to the shared player, its files and its uninstall log."""

    LOG = ("folder\r\n{d}/Early\r\n"          # listed before its file: stays
           "{d}/Ocean.ssp\r\nOcean.mda\r\n"     # absolute and relative to the log's folder
           "Temp\\clip.avi\r\nfolder\r\nTemp\r\n"
           "{d}/Early/a.jpg\r\n"
           "Folder\r\n"                         # a file with that name
           "{d}/Ocean\r\n"
           "folder\r\n")                        # a marker at the end names nothing

    def __init__(self, tools, folder, log=True):
        self.home = os.path.join(folder, "home")
        self.runtime = os.path.join(folder, "runtime")
        self.dir = os.path.join(folder, "shows")
        for d in (self.home, self.runtime, os.path.join(self.dir, "Temp"), os.path.join(self.dir, "Early")):
            os.makedirs(d, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        for name in ("Ocean.ssp", "Ocean.mda", "Temp/clip.avi", "Early/a.jpg", "Folder", "unlisted.txt"):
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(name)
        self.link = os.path.join(self.dir, "Ocean")
        os.symlink(tools.screensaver, self.link)
        self.log = os.path.join(self.dir, "Ocean.log")
        if log:
            with open(self.log, "w", newline="") as f:
                f.write(self.LOG.format(d=self.dir))
        self.tools = tools

    def start(self):
        # A session's own folders; the working folder is not the show's, so relative
        # lines must be taken from the log's folder.
        env = {**os.environ, "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime,
               "XDG_DATA_HOME": os.path.join(self.home, "data"), "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
               "XDG_CACHE_HOME": os.path.join(self.home, "cache")}
        return subprocess.Popen([self.link, "/u"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                cwd=self.home)

    def roots(self):
        return (self.dir, self.home, self.runtime)


def answer(key, exclude=None):
    """Presses key in the shown box titled exactly "Uninstall" (other than exclude); returns the box."""
    def shown():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Uninstall$"], capture_output=True)
        return [w for w in found.stdout.decode().split() if w != exclude]
    windows = h.wait_until(shown, 20)
    h.check(windows, "no box titled Uninstall")
    h.run("xdotool", "windowfocus", "--sync", windows[0])
    h.run("xdotool", "key", key)
    return windows[0]


def finish(process):
    try:
        status = process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        raise h.Failure("uninstall still runs 10 s after the answer")
    return status, process.stderr.read().decode()


def answered(install, key):
    """Runs /u of install, answers with key and checks it ends with 0; returns what was
    there before."""
    before = snapshot(*install.roots())
    process = install.start()
    answer(key)
    status, errors = finish(process)
    h.check(status == 0, f"{key}: status {status}: {errors}")
    return before


def scenario_uninstall_no_changes_nothing(tools, folder):
    for key in ("n", "Escape"):
        install = Install(tools, tempfile.mkdtemp(dir=folder))
        before = answered(install, key)
        h.check(snapshot(*install.roots()) == before, f"{key}: something changed after No")


def scenario_uninstall_yes_removes_what_the_log_lists(tools, folder):
    for key in ("y", "Return"):
        install = Install(tools, tempfile.mkdtemp(dir=folder))
        before = answered(install, key)
        after = snapshot(*install.roots())
        d = install.dir
        gone = {os.path.join(d, n) for n in ("Ocean.ssp", "Ocean.mda", "Temp", "Temp/clip.avi", "Early/a.jpg",
                                             "Folder", "Ocean", "Ocean.log")}
        h.check(set(before) - set(after) == gone, f"{key}: removed {sorted(set(before) - set(after))}")
        h.check(set(after) - set(before) == set(), f"{key}: created {sorted(set(after) - set(before))}")
        h.check(os.path.isdir(os.path.join(d, "Early")), f"{key}: a folder listed before its file went")
        h.check(os.path.exists(tools.screensaver), "the shared player binary went with the show")


def scenario_uninstall_missing_log_removes_nothing(tools, folder):
    install = Install(tools, folder, log=False)
    before = snapshot(*install.roots())
    process = install.start()
    question = answer("y")
    # The error box, also titled "Uninstall"; Return closes it.
    answer("Return", exclude=question)
    status, errors = finish(process)
    h.check(status == 1, f"status {status} for a missing log")
    h.check(install.log in errors, f"stderr does not name the log: {errors!r}")
    h.check(errors.count("\n") == 1, f"not one line on stderr: {errors!r}")
    h.check(snapshot(*install.roots()) == before, "something changed without a log")


def scenario_uninstall_after_ssptool_install(tools, folder):
    """What `ssptool install` makes, /u answered Yes takes away again."""
    source = os.path.join(folder, "source")
    os.makedirs(source)
    # A packed clip the player copies into Temp, and a web picture it downloads beside it.
    clip = os.path.join(folder, "wave.mpg")
    h.run("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=64x48:r=25:d=5",
          "-c:v", "mpeg1video", clip)
    with open(os.path.join(source, "show.json"), "w") as f:
        json.dump({"ImageInterval": 5, "PicturePlaylist": [
            {"Path": "wave.mpg", "File": clip},
            {"Kind": 1, "Path": "http://127.0.0.1:9/sea.jpg", "StoreOffset": -5}]}, f)
    h.run(tools.ssptool, "pack", os.path.join(source, "show.json"), "-o", os.path.join(source, "Ocean"))
    home = os.path.join(folder, "home")
    # Parents that several shows share; the log lists only what belongs to this one.
    os.makedirs(os.path.join(home, "data", "applications"))
    os.makedirs(os.path.join(home, "data", "screensaver"))
    with open(os.path.join(home, ".xscreensaver"), "w") as f:
        f.write("mode:\t\trandom\nprograms:\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze -root\t\t\t    \\n\\\n\n")
    env = {**os.environ, "HOME": home, "XDG_DATA_HOME": os.path.join(home, "data")}
    before = snapshot(home)
    h.run(tools.ssptool, "install", os.path.join(source, "Ocean.ssp"), "--name", "Ocean", "--player", tools.screensaver,
          env=env)
    installed = snapshot(home)
    links = [path for path, (kind, _) in installed.items() if kind == "link" and path.endswith("/Ocean")]
    h.check(len(links) == 1, f"install made no single link Ocean: {sorted(installed)}")
    h.check(installed != before, "install changed nothing")
    player = subprocess.Popen([links[0], "/s"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env={**env, "SCREENSAVER_MPV_VO": "null", "SCREENSAVER_MPV_AO": "null"})
    copy = os.path.join(os.path.dirname(links[0]), "Temp", "wave.mpg")
    try:
        h.check(h.wait_until(lambda: os.path.exists(copy), 10, 0.1), "the player made no copy of the clip in Temp")
    finally:
        player.kill()
        player.wait()
    # What a web server answering image/png leaves (the download itself is tested with the player).
    open(os.path.join(os.path.dirname(links[0]), "Tempimage.png"), "wb").close()
    process = subprocess.Popen([links[0], "/u"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env={**env, "XDG_RUNTIME_DIR": folder}, cwd=folder)
    answer("y")
    status, errors = finish(process)
    h.check(status == 0, f"status {status}: {errors}")
    after = snapshot(home)
    h.check(after == before, "left after uninstall: "
            f"{sorted(set(after) - set(before))}, changed: {sorted(k for k in before if after.get(k) != before[k])}")
    h.check(os.path.exists(tools.screensaver), "the shared player binary went with the show")


if __name__ == "__main__":
    sys.exit(h.main(globals()))
