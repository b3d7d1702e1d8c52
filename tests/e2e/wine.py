#!/usr/bin/env python3
"""End-to-end run of the Windows build, Tessivox.exe, under Wine: the same
display, audio server, recorder and checks as e2e.py, with Wine in between.

    wine.py <windows-build-dir>

The environment names the Wine prefix (WINEPREFIX) and ALSA_JACK_PLUGIN, the
path of ALSA's JACK plugin module unpacked for this run alone: Wine's audio
goes to ALSA's "default" device, which a home of the run's own points at the
run's JACK server through that plugin. scripts/test-windows.sh sets both.

One step: the window shows within its limit and shows the picture and track
1's strip; a press on pad 1 sounds the surdo at the server; after a close
request the app has quit and left the wrapper's and the engine's settings
files, two files, in the prefix's roaming application data.
"""

import glob
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import e2e  # noqa: E402
import media  # noqa: E402
import steps  # noqa: E402
from common import (DEBUG_LINE, EDITOR_H, EDITOR_W, PICTURE_LANDMARKS, StepFailed, check, log)  # noqa: E402

APP = "Tessivox"
WINDOW_LIMIT_S = 60.0  # from launch; Wine starts its own services first
PORTS_LIMIT_S = 30.0


def asoundrc(plugin):
    """ALSA's default device as the run's JACK server, through the plugin
    named by path: nothing of the system's ALSA set-up changes. Its two
    channels go to the server's (dummy) speakers; the recorder joins them."""
    return ("pcm_type.jack {\n    lib \"%s\"\n}\n"
            "pcm.!default {\n    type plug\n    slave.pcm \"jackout\"\n}\n"
            "pcm.jackout {\n    type jack\n"
            "    playback_ports {\n        0 \"system:playback_1\"\n        1 \"system:playback_2\"\n    }\n"
            "    capture_ports {\n        0 \"system:capture_1\"\n        1 \"system:capture_2\"\n    }\n}\n" % plugin)


class WineApp(e2e.App):
    """Tessivox.exe started through Wine; its window is found by its title,
    its sound by the JACK client that ALSA's plugin opens for it."""

    def command(self):
        return ["wine", self.binary]

    def wait_window(self, timeout=WINDOW_LIMIT_S):
        deadline = self.started + timeout
        while time.monotonic() < deadline:
            check(self.alive(), "%s exited during start-up (status %s)" % (self.name, self.proc.poll()))
            ids = self.env.xdotool("search", "--onlyvisible", "--name", "^%s$" % self.name, check=False).split()
            if ids:
                # Not a wait for something expected: a second window (an
                # error box) has this long to show up and be counted.
                time.sleep(0.5)
                ids = self.env.xdotool("search", "--onlyvisible", "--name", "^%s$" % self.name, check=False).split()
                return [int(w) for w in ids]
            time.sleep(0.1)
        raise StepFailed("no window of %s within %.0f s of launch" % (self.name, timeout))

    def wait_ports(self, timeout):
        deadline = self.started + timeout
        while True:
            ports = [p for p in self.env.recorder.output_ports("")
                     if not p.startswith(("system:", "e2e_rec:"))]
            if len(ports) >= 2:
                self.ports = sorted(ports)
                return time.monotonic() - self.started
            if time.monotonic() > deadline:
                raise StepFailed("no sound output of %s reached the JACK server within %.0f s"
                                 % (self.name, timeout))
            check(self.alive(), "%s exited (status %s)" % (self.name, self.proc.poll()))
            time.sleep(0.1)


def find_editor(app, img, picture):
    """The editor's place in the window's pixels, wherever Wine's frame put
    it: the offset at which two stretches of bare picture match best."""
    marks = PICTURE_LANDMARKS[:2]
    best = None
    for oy in range(0, min(80, img.height - EDITOR_H) + 1):
        for ox in range(0, min(40, img.width - EDITOR_W) + 1):
            d = sum(media.region_diff(img, ox + x, oy + y, picture, x, y, 8, 8) for x, y, _w, _h in marks)
            if best is None or d < best[0]:
                best = (d, ox, oy)
    check(best is not None, "the window (%dx%d) is smaller than the editor" % (img.width, img.height))
    app.editor_offset = (best[1], best[2])
    app.origin = (app.window_pos[0] + best[1], app.window_pos[1] + best[2])
    return app.editor_offset


def roaming(prefix):
    found = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming"))
    return [f for f in found if os.path.basename(os.path.dirname(os.path.dirname(f))) != "Public"]


def step_windows(run, s, prefix, plugin):
    home = run.new_home("wine")
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write(asoundrc(plugin))
    app = WineApp(run, APP, run.exe, home, "tessivox-wine")
    app.start()
    try:
        windows = app.wait_window()
        check(len(windows) == 1, "%s opened %d windows titled %r" % (APP, len(windows), APP))
        app.window = windows[0]
        run.note("window %r (0x%x) shown %.1f s after launch (limit %.0f s)"
                 % (app.window_name(app.window), app.window, time.monotonic() - app.started, WINDOW_LIMIT_S))
        took = app.wait_ports(PORTS_LIMIT_S)
        run.recorder.connect(app.ports[:2])
        run.note("sound output %s on the JACK server %.1f s after launch" % (", ".join(app.ports[:2]), took))

        x, y, w, h = app.geometry()
        check(w >= EDITOR_W and h >= EDITOR_H, "window %dx%d is smaller than the %dx%d editor" % (w, h, EDITOR_W, EDITOR_H))
        app.window_pos = (x, y)
        app.editor_offset, app.origin = (0, 0), (x, y)
        picture = steps.load_picture(s)
        # The first paint, wherever Wine's frame put the editor.
        path, img = app.screenshot("start", lambda img: find_editor(app, img, picture)
                                   and steps.shows_picture(app, picture)(img))
        ox, oy = find_editor(app, img, picture)
        run.note("window %dx%d at %d,%d; editor at +%d,+%d inside it; screenshot %s"
                 % (w, h, x, y, ox, oy, os.path.basename(path)))
        for line in steps.picture_checks(app, img, picture):
            run.note(line)
        run.note(steps.strip_checks(app, img, picture))

        r = run.hit(app, 1, listen_s=1.5)
        wav = os.path.join(run.artefacts, "tessivox-wine-pad1.wav")
        e2e.jackclient.write_wav(wav, r["blocks"], e2e.RATE)
        best, c, table = run.identify(r["mono"], "surdo")
        run.note("pad 1 -> %s (correlation %.2f; next: %s); peak %.3f; first sound %.1f ms after the press [%s]"
                 % (best, c, table, r["peak"], r["latency_ms"], os.path.basename(wav)))

        rc = app.quit(timeout=30.0)
        check(rc == 0, "%s exited with status %s after the close request" % (APP, rc))
        out = app.stdout()
        check(out.count(DEBUG_LINE) == 1, "standard output holds the debug line %d times, expected once; it reads %r"
              % (out.count(DEBUG_LINE), out[:300]))
        folders = roaming(prefix)
        check(len(folders) == 1, "no single user's roaming application data in the prefix: %s" % folders)
        wrapper = os.path.join(folders[0], APP, APP + ".settings")
        engine = os.path.join(folders[0], APP, "UserKits", APP + ".settings")
        for f in (wrapper, engine):
            check(os.path.isfile(f), "after the close request there is no %s" % f)
        check(not os.path.samefile(wrapper, engine), "the two settings files are one file")
        with open(wrapper, encoding="utf-8", errors="replace") as f:
            wrapper_text = f.read()
        with open(engine, encoding="utf-8", errors="replace") as f:
            engine_text = f.read()
        check("filterState" in wrapper_text, "the wrapper's file holds no saved state")
        check("filterState" not in engine_text, "the engine's file holds the wrapper's state")
        for text, label in ((wrapper_text, "wrapper"), (engine_text, "engine")):
            with open(os.path.join(run.artefacts, "tessivox-wine-%s.settings" % label), "w") as out:
                out.write(text)
        rel = os.path.relpath(folders[0], prefix)
        return ("quit on the close request; the wrapper's file %s and the engine's %s, two files"
                % (os.path.join(rel, APP, APP + ".settings"), os.path.join(rel, APP, "UserKits", APP + ".settings")))
    finally:
        app.stop()


def main(argv):
    if len(argv) != 2:
        print("usage: wine.py <windows-build-dir>", file=sys.stderr)
        return 2
    prefix, plugin = os.environ.get("WINEPREFIX"), os.environ.get("ALSA_JACK_PLUGIN")
    if not prefix or not plugin or not os.path.isfile(plugin):
        print("wine.py: WINEPREFIX and ALSA_JACK_PLUGIN must name the run's prefix and plugin", file=sys.stderr)
        return 2

    run = e2e.Run(argv[1])
    run.exe = os.path.join(run.build_dir, "%s_artefacts" % APP, "Release", "Standalone", APP + ".exe")
    s = steps.Session()
    return e2e.execute(run, lambda: run.step("W Windows: Tessivox.exe under Wine shows its window and picture, pad 1 "
                                             "sounds, both settings files land in the roaming application data",
                                             lambda: step_windows(run, s, prefix, plugin)),
                       name="wine e2e")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
