#!/usr/bin/env python3
"""End-to-end run of the Windows build, Tessivox.exe, under Wine: the same
display, audio server, recorder and checks as e2e.py, with Wine in between.

    wine.py <windows-build-dir>

The environment names the Wine prefix (WINEPREFIX) and ALSA_JACK_PLUGIN, the
path of ALSA's JACK plugin module unpacked for this run alone: Wine's audio
goes to ALSA's "default" device, which a home of the run's own points at the
run's JACK server through that plugin. scripts/test-windows.sh sets both.

The steps share one run of the app, as a user goes on from one thing to the
next: the window shows within its limit with the picture and track 1's strip,
and a press on pad 1 sounds the surdo at the server; after each action the
window shows its outcome (pad 2: track 2's strip; the master knob dragged: its
picture turns; "Save Kit": the name box, and the kit once saved); after a
close request the app has quit and left the wrapper's and the engine's
settings files, two files, in the prefix's roaming application data, with the
knob's level and the kit in them. Every screenshot stays in the artefacts.

The display keeps the windows' WM_STATE as a desktop's window manager does
(x11.WindowStates): without it Wine waits 2 s for every window the program
hides or destroys, and a close takes 10 s that no user's close takes.
"""

import glob
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import e2e  # noqa: E402
import media  # noqa: E402
import settings  # noqa: E402
import steps  # noqa: E402
import x11  # noqa: E402
from common import (DEBUG_LINE, EDITOR_H, EDITOR_W, KIT_NAME, KIT_NAME_EDITOR, MASTER_KNOB, PAD_POINT,  # noqa: E402
                    PICTURE_LANDMARKS, SAVE_KIT_BUTTON, TRACK_NUMBER_LABEL, StepFailed, centre, check, log)

APP = "Tessivox"
WINDOW_LIMIT_S = 60.0  # from launch; Wine starts its own services first
PORTS_LIMIT_S = 30.0
# How long the window may take to show what an action changed. Only a window
# that never shows it waits this long: every other check ends as soon as the
# screenshot shows the change.
REDRAW_LIMIT_S = 15.0
KIT_WRITE_LIMIT_S = 15.0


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


class Session:
    """What the steps of the Wine run hand on to each other."""

    def __init__(self, prefix, plugin):
        self.prefix, self.plugin = prefix, plugin
        self.app = None
        self.shots = {}
        self.s = steps.Session()


def need_app(w):
    check(w.app is not None and w.app.alive(), "%s is not running (an earlier step failed)" % APP)
    return w.app


def shot_until_changed(run, app, label, rect, before, least):
    """Screenshots of the window until the editor rectangle differs from the
    same rectangle in `before` in at least `least` pixels, or the limit has
    passed; the last screenshot is kept as <tag>-<label>.png. Returns (path,
    image, pixels that differ)."""
    def changed(img):
        return media.changed_pixels(steps.editor_region(app, img, rect), steps.editor_region(app, before, rect))

    path, img = app.screenshot(label, lambda img: changed(img) >= least, REDRAW_LIMIT_S)
    return path, img, changed(img)


def step_start(run, w):
    home = run.new_home("wine")
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write(asoundrc(w.plugin))
    app = WineApp(run, APP, run.exe, home, "tessivox-wine")
    w.app = app.start()
    windows = app.wait_window()
    check(len(windows) == 1, "%s opened %d windows titled %r" % (APP, len(windows), APP))
    app.window = windows[0]
    run.note("window %r (0x%x) shown %.1f s after launch (limit %.0f s)"
             % (app.window_name(app.window), app.window, time.monotonic() - app.started, WINDOW_LIMIT_S))
    took = app.wait_ports(PORTS_LIMIT_S)
    run.recorder.connect(app.ports[:2])
    run.note("sound output %s on the JACK server %.1f s after launch" % (", ".join(app.ports[:2]), took))

    x, y, width, height = app.geometry()
    check(width >= EDITOR_W and height >= EDITOR_H,
          "window %dx%d is smaller than the %dx%d editor" % (width, height, EDITOR_W, EDITOR_H))
    app.window_pos = (x, y)
    app.editor_offset, app.origin = (0, 0), (x, y)
    picture = steps.load_picture(w.s)
    # The first paint: until it, the window shows no picture at all.
    deadline = time.monotonic() + REDRAW_LIMIT_S
    while True:
        path, img = app.screenshot("start")
        try:
            ox, oy = find_editor(app, img, picture)
            notes = steps.picture_checks(app, img, picture)
            break
        except StepFailed:
            if time.monotonic() > deadline:
                raise
    w.shots["start"] = img
    run.note("window %dx%d at %d,%d; editor at +%d,+%d inside it; screenshot %s"
             % (width, height, x, y, ox, oy, os.path.basename(path)))
    for line in notes:
        run.note(line)
    run.note(steps.strip_checks(app, img, picture))
    run.note(steps.read_track_number(w.s, app, img, "1"))

    r = run.hit(app, 1, listen_s=1.5)
    wav = os.path.join(run.artefacts, "tessivox-wine-pad1.wav")
    e2e.jackclient.write_wav(wav, r["blocks"], e2e.RATE)
    best, c, table = run.identify(r["mono"], "surdo")
    return ("pad 1 -> %s (correlation %.2f; next: %s); peak %.3f; first sound %.1f ms after the press [%s]"
            % (best, c, table, r["peak"], r["latency_ms"], os.path.basename(wav)))


def step_select(run, w):
    app = need_app(w)
    before = w.shots["start"]
    app.press(*PAD_POINT[2])
    path, img, n = shot_until_changed(run, app, "track2", TRACK_NUMBER_LABEL, before, 8)
    check(n >= 8, "the window still shows track 1's number %.0f s after pad 2 was pressed (%d pixels of the "
          "label differ; %d of the whole window)" % (REDRAW_LIMIT_S, n, whole_window_change(before, img)))
    w.shots["track2"] = img
    steps.crop_editor(run, app, path, TRACK_NUMBER_LABEL, "tessivox-wine-number-track2.png")
    return "\n".join(["number label: %d pixels differ from track 1's" % n,
                      steps.read_track_number(w.s, app, img, "2"),
                      "screenshot " + os.path.basename(path)])


def step_knob(run, w):
    app = need_app(w)
    _p, before = app.screenshot("knob-before")
    kx, ky = centre(MASTER_KNOB)
    sx, sy = app.screen(kx, ky)
    run.display.drag(sx, sy, sx, sy + steps.KNOB_DRAG_PX)
    path, img, n = shot_until_changed(run, app, "knob-turned", MASTER_KNOB, before, 10)
    check(n >= 10, "the master knob looks the same %.0f s after it was dragged (%d pixels differ; %d of the "
          "whole window)" % (REDRAW_LIMIT_S, n, whole_window_change(before, img)))
    steps.crop_editor(run, app, path, MASTER_KNOB, "tessivox-wine-knob-turned.png")
    return "master knob: %d pixels differ after dragging it %d px down; screenshot %s" % (
        n, steps.KNOB_DRAG_PX, os.path.basename(path))


def step_save_kit(run, w):
    app = need_app(w)
    _p, before = app.screenshot("before-save-kit")
    app.press(*centre(SAVE_KIT_BUTTON))
    path, img, n = shot_until_changed(run, app, "naming", KIT_NAME_EDITOR, before, 50)
    check(n >= 50, "no name box %.0f s after \"Save Kit\" was pressed (%d pixels differ where it belongs; %d of "
          "the whole window)" % (REDRAW_LIMIT_S, n, whole_window_change(before, img)))
    notes = ["\"Save Kit\" shows the name box (%d pixels differ where it belongs) [%s]" % (n, os.path.basename(path))]
    app.press(*centre(KIT_NAME_EDITOR))
    run.xdotool("type", "--delay", "40", KIT_NAME)
    path, typed, n = shot_until_changed(run, app, "named", KIT_NAME_EDITOR, img, 20)
    check(n >= 20, "the name typed into the name box does not show (%d pixels differ)" % n)
    app.press(*centre(SAVE_KIT_BUTTON))
    engine = os.path.join(roaming_folder(w.prefix), APP, "UserKits", APP + ".settings")
    def kit_written():
        kits = read_kits(engine)
        return kits if kits.get("kitname0") == KIT_NAME else None

    kits = run.wait_until(kit_written, limit=KIT_WRITE_LIMIT_S) or read_kits(engine)
    check(kits.get("kitname0") == KIT_NAME, "%.0f s after \"Save\" the engine's file names the kit %r, not %r"
          % (KIT_WRITE_LIMIT_S, kits.get("kitname0"), KIT_NAME))
    notes.append("the name typed shows [%s]; after \"Save\" the engine's file holds the kit %r"
                 % (os.path.basename(path), KIT_NAME))
    return "\n".join(notes)


def step_close(run, w):
    app = need_app(w)
    asked = time.monotonic()
    rc = app.quit(timeout=60.0)
    took = time.monotonic() - asked
    w.app = None
    check(rc == 0, "%s exited with status %s after the close request" % (APP, rc))
    run.note("the process ended %.1f s after the close request" % took)
    out = app.stdout()
    check(out.count(DEBUG_LINE) == 1, "standard output holds the debug line %d times, expected once; it reads %r"
          % (out.count(DEBUG_LINE), out[:300]))
    folder = roaming_folder(w.prefix)
    wrapper = os.path.join(folder, APP, APP + ".settings")
    engine = os.path.join(folder, APP, "UserKits", APP + ".settings")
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
    _props, state = settings.read_wrapper_state_file(wrapper)
    level = state.param("level")
    check(level is not None and level < steps.DEFAULT_LEVEL - 0.1,
          "the saved master volume is %s, expected below %.2f after dragging the knob down"
          % (level, steps.DEFAULT_LEVEL))
    check(read_kits(engine).get("kitname0") == KIT_NAME, "the engine's file lost the kit %r" % KIT_NAME)
    rel = os.path.relpath(folder, w.prefix)
    return ("quit on the close request; the wrapper's file %s (master volume %.2f) and the engine's %s (kit %r), "
            "two files" % (os.path.join(rel, APP, APP + ".settings"), level,
                           os.path.join(rel, APP, "UserKits", APP + ".settings"), KIT_NAME))


def whole_window_change(before, after):
    if (before.width, before.height) != (after.width, after.height):
        return -1
    return media.changed_pixels(before.rgb, after.rgb)


def roaming_folder(prefix):
    folders = roaming(prefix)
    check(len(folders) == 1, "no single user's roaming application data in the prefix: %s" % folders)
    return folders[0]


def read_kits(path):
    try:
        return settings.read_properties(path)
    except Exception:  # not there yet, or being written
        return {}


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
    w = Session(prefix, plugin)

    def run_steps():
        states = x11.WindowStates(run.display_name)
        try:
            run.step("W1 Start: Tessivox.exe under Wine shows its window, the picture and track 1's strip; "
                     "pad 1 sounds", lambda: step_start(run, w))
            run.step("W2 Select: after a press on pad 2 the strip shows track 2", lambda: step_select(run, w))
            run.step("W3 Knob: after the master knob is dragged its picture has turned", lambda: step_knob(run, w))
            run.step("W4 Save Kit: the name box shows, takes a name, and \"Save\" keeps the kit",
                     lambda: step_save_kit(run, w))
            run.step("W5 Close: the app quits on a close request; both settings files, with the level and the "
                     "kit, land in the roaming application data", lambda: step_close(run, w))
        finally:
            if w.app is not None:
                w.app.stop()
            states.close()

    return e2e.execute(run, run_steps, name="wine e2e")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
