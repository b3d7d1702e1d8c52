"""The checklist: each step drives the real app and asserts what a user
would see, hear or find again. Steps share one Orvandel session (1 to 5) the way
a user goes on from one thing to the next."""

import os
import random
import shutil
import signal
import stat
import struct
import subprocess
import time

import glyphs
import media
import settings
import x11
from common import (DEBUG_LINE, EDITOR_H, EDITOR_W, INSTRUMENT_BUTTON, KIT_NAME, KIT_NAME_EDITOR, KIT_NAME_LABEL,
                    MASTER_KNOB, NOTICE_BANNER, NOTICE_DISMISS_BUTTON, PAD_POINT, PICTURE_LANDMARKS, QUIET_POINT, RESOURCES,
                    SAVE_KIT_BUTTON, STATE_WITHOUT_NOTES_LINE, STRIP_REGIONS, TRACK_NUMBER_LABEL, USER_KIT_BUTTON,
                    WINDOW_BACKGROUND, StepFailed, centre, check, log)

DEFAULT_LEVEL = 0.75
KNOB_DRAG_PX = 80          # downwards: a RotaryVerticalDrag knob turns down
PICTURE = os.path.join(RESOURCES, "batback6.png")


class Session:
    """What the steps of one run hand on to each other."""

    def __init__(self):
        self.app = None       # the running Orvandel of steps 1 to 5
        self.home = None
        self.picture = None
        self.shots = {}       # screenshots later steps compare with


def need_app(s):
    if s.app is None or not s.app.alive():
        raise StepFailed("Orvandel is not running (an earlier step failed)")
    return s.app


def load_picture(s):
    if s.picture is None:
        check(os.path.exists(PICTURE), "no background picture at " + PICTURE)
        s.picture = media.Image.load(PICTURE, background=WINDOW_BACKGROUND)
        check(s.picture.width == EDITOR_W and s.picture.height >= EDITOR_H,
              "the picture is %dx%d, expected 850 wide and at least 638 high"
              % (s.picture.width, s.picture.height))
    return s.picture


def editor_region(app, img, rect):
    """Pixels of an editor rectangle in a window screenshot."""
    x, y, w, h = rect
    dx, dy = app.editor_offset
    return img.region(dx + x, dy + y, w, h)


def find_editor_in_shot(app, img, picture):
    """The editor's offset inside the window, confirmed against the picture:
    the geometry gives a first guess; the landmarks decide within a few pixels."""
    gx, gy = app.editor_offset
    best = None
    for dy in range(-4, 5):
        for dx in range(-4, 5):
            ox, oy = gx + dx, gy + dy
            if ox < 0 or oy < 0 or ox + EDITOR_W > img.width or oy + EDITOR_H > img.height:
                continue
            d = sum(media.region_diff(img, ox + x, oy + y, picture, x, y, w, h)
                    for x, y, w, h in PICTURE_LANDMARKS[:2])
            if best is None or d < best[0]:
                best = (d, ox, oy)
    if best is not None and (best[1], best[2]) != (gx, gy) and best[0] < 10:
        app.editor_offset = (best[1], best[2])
        app.origin = (app.window_pos[0] + best[1], app.window_pos[1] + best[2])
    return app.editor_offset


def picture_checks(app, img, picture):
    """The window shows the picture where no control is: returns notes."""
    find_editor_in_shot(app, img, picture)
    dx, dy = app.editor_offset
    notes = []
    for rect in PICTURE_LANDMARKS:
        x, y, w, h = rect
        d = media.region_diff(img, dx + x, dy + y, picture, x, y, w, h)
        check(d <= 6.0, "the window does not show the picture at %s: mean difference %.1f" % (rect, d))
    # the whole view, sampled: most of it is the bare picture
    total = same = 0
    for y in range(0, EDITOR_H, 7):
        for x in range(0, EDITOR_W, 7):
            a, b = img.pixel(dx + x, dy + y), picture.pixel(x, y)
            total += 1
            if max(abs(a[i] - b[i]) for i in range(3)) <= 16:
                same += 1
    share = same / float(total)
    check(share >= 0.7, "only %.0f%% of the view matches the picture" % (100 * share))
    notes.append("picture: %d landmarks match, %.0f%% of sampled view pixels equal the picture"
                 % (len(PICTURE_LANDMARKS), 100 * share))
    return notes


def strip_checks(app, img, picture):
    """Each control of a track strip is drawn over the picture."""
    drawn = []
    for name, rect in STRIP_REGIONS.items():
        n = media.changed_pixels(editor_region(app, img, rect), picture.region(*rect))
        check(n >= 12, "nothing drawn over the picture where the %s belongs (%d pixels differ)" % (name, n))
        drawn.append("%s %d" % (name, n))
    return "strip controls drawn (pixels differing from the picture): " + ", ".join(drawn)


def crop_editor(run, app, shot_path, rect, name):
    x, y, w, h = rect
    media.crop(shot_path, os.path.join(run.artefacts, name), app.editor_offset[0] + x,
               app.editor_offset[1] + y, w, h)


# What a screenshot waits for (App.screenshot's `ready`): the window shows
# what the step then checks. X hands the app its events in order, so an action
# needs no pause before the next; only what is looked at is waited for.

def shows_picture(app, picture):
    """The first paint: the picture shows where no control lies."""
    def ready(img):
        find_editor_in_shot(app, img, picture)
        dx, dy = app.editor_offset
        return all(media.region_diff(img, dx + x, dy + y, picture, x, y, w, h) <= 6.0
                   for x, y, w, h in PICTURE_LANDMARKS)
    return ready


def changed_from(app, rect, before, at_least):
    """The editor rectangle differs from the same one in `before` by at least this many pixels."""
    return lambda img: media.changed_pixels(editor_region(app, before, rect), editor_region(app, img, rect)) >= at_least


def same_as(app, rect, before, at_most):
    """The editor rectangle is (within this many pixels) what it was in `before`."""
    return lambda img: media.changed_pixels(editor_region(app, before, rect), editor_region(app, img, rect)) <= at_most


def shows_track(s, app, number, previous=None):
    """The strip of a track: its number reads so (and differs from the one in
    `previous`, which also covers a run without a font to read with)."""
    def ready(img):
        if previous is not None and not changed_from(app, TRACK_NUMBER_LABEL, previous, 8)(img):
            return False
        try:
            read_track_number(s, app, img, number)
        except StepFailed:
            return False
        return True
    return ready


def app_windows(run, app):
    return [int(w) for w in run.xdotool("search", "--onlyvisible", "--pid", str(app.proc.pid), check=False).split()]


def wait_for_menu(run, app):
    """The menu a press opened: its window, once shown."""
    return wait_for_other_window(run, app, {app.window})


def wait_menus_closed(run, app):
    """Only the main window is left, once a chosen item or Escape closed the menus."""
    closed = run.wait_until(lambda: app_windows(run, app) == [app.window], app)
    check(closed, "the menu did not close (windows %s)" % ["0x%x" % w for w in app_windows(run, app)])


# ----------------------------------------------------------------------------


def step_start(run, s):
    s.home = run.new_home("orvandel")
    seeded = run.seed_jack_if_needed(s.home, "Orvandel")
    s.app = run.launch("Orvandel", s.home, "orvandel")
    notes = run.check_started(s.app)
    notes.append(run.wait_for_debug_line(s.app))
    if seeded:
        notes.append("(sound cards present here: the wrapper was pointed at JACK in its settings)")
    return "\n".join(notes)


def step_look(run, s):
    app = need_app(s)
    picture = load_picture(s)
    path, img = app.screenshot("start", shows_picture(app, picture))
    s.shots["start"] = img
    notes = picture_checks(app, img, picture)
    notes.append(strip_checks(app, img, picture))
    notes.append(read_track_number(s, app, img, "1"))
    crop_editor(run, app, path, TRACK_NUMBER_LABEL, "orvandel-number-start.png")
    notes.append("screenshot " + os.path.basename(path))
    return "\n".join(notes)


def step_play(run, s):
    app = need_app(s)
    _r1, m1 = run.play_and_check(app, 1, "surdo")
    _r13, m13 = run.play_and_check(app, 13, "crash")
    _path, s.shots["track13"] = app.screenshot("track13", shows_track(s, app, "13", s.shots.get("start")))
    return "\n".join([m1, m13, read_track_number(s, app, s.shots["track13"], "13")])


def step_select(run, s):
    app = need_app(s)
    app.press(*centre_of_pad(1))
    path1, shot1 = app.screenshot("track1", shows_track(s, app, "1", s.shots.get("track13")))
    app.press(*centre_of_pad(5))
    number5 = shows_track(s, app, "5", shot1)
    path5, shot5 = app.screenshot("track5", lambda img: number5(img)
                                  and changed_from(app, INSTRUMENT_BUTTON, shot1, 8)(img))
    s.shots["track5"] = shot5
    label1 = editor_region(app, shot1, TRACK_NUMBER_LABEL)
    label5 = editor_region(app, shot5, TRACK_NUMBER_LABEL)
    crop_editor(run, app, path1, TRACK_NUMBER_LABEL, "orvandel-number-track1.png")
    crop_editor(run, app, path5, TRACK_NUMBER_LABEL, "orvandel-number-track5.png")
    n15 = media.changed_pixels(label1, label5)
    check(n15 >= 8, "the number label looks the same after pressing pad 5 as on track 1 (%d pixels differ)" % n15)
    notes = ["number label: %d pixels differ between track 1 and track 5" % n15]
    if "start" in s.shots:
        same = media.changed_pixels(label1, editor_region(app, s.shots["start"], TRACK_NUMBER_LABEL))
        check(same <= 2, "the number label for track 1 differs from the one shown at start (%d pixels)" % same)
    if "track13" in s.shots:
        n13 = media.changed_pixels(label5, editor_region(app, s.shots["track13"], TRACK_NUMBER_LABEL))
        check(n13 >= 8, "the number label for track 5 looks like the one for track 13 (%d pixels differ)" % n13)
        notes.append("and %d between track 13 and track 5" % n13)
    nb = media.changed_pixels(editor_region(app, shot1, INSTRUMENT_BUTTON),
                              editor_region(app, shot5, INSTRUMENT_BUTTON))
    check(nb >= 8, "the instrument button did not change to track 5's (%d pixels differ)" % nb)
    notes.append("instrument button: %d pixels differ between the strips of track 1 and track 5" % nb)
    notes.append(read_track_number(s, app, shot5, "5"))
    notes.append("screenshots %s, %s" % (os.path.basename(path1), os.path.basename(path5)))
    return "\n".join(notes)


def centre_of_pad(pad):
    return PAD_POINT[pad]


def read_track_number(s, app, img, expected):
    """Reads the track number against digits drawn in a sans-serif font."""
    return glyphs.check_number(app, img, load_picture(s), TRACK_NUMBER_LABEL, expected)


def step_persist(run, s):
    app = need_app(s)
    notes = []
    # back to track 1 and its strip
    app.press(*centre_of_pad(1))
    _p, before = app.screenshot("persist-before", shows_track(s, app, "1", s.shots.get("track5")))
    knob_before = editor_region(app, before, MASTER_KNOB)

    # 1. master volume: drag the knob down
    kx, ky = centre(MASTER_KNOB)
    sx, sy = app.screen(kx, ky)
    run.display.drag(sx, sy, sx, sy + KNOB_DRAG_PX)
    _p, dragged = app.screenshot("persist-knob", changed_from(app, MASTER_KNOB, before, 10))
    knob_after = editor_region(app, dragged, MASTER_KNOB)
    nk = media.changed_pixels(knob_before, knob_after)
    check(nk >= 10, "the master knob looks the same after dragging it (%d pixels differ)" % nk)

    # 2. instrument of track 1: its menu, by keys: first submenu, first item ("BDrum")
    app.press(*centre(INSTRUMENT_BUTTON))
    wait_for_menu(run, app)
    run.screenshot_root("orvandel-instrument-menu.png")
    run.xdotool("key", "--delay", "150", "Down", "Right", "Return")
    wait_menus_closed(run, app)
    _p, chosen = app.screenshot("persist-instrument", changed_from(app, INSTRUMENT_BUTTON, dragged, 5))
    nb = media.changed_pixels(editor_region(app, dragged, INSTRUMENT_BUTTON),
                              editor_region(app, chosen, INSTRUMENT_BUTTON))
    check(nb >= 5, "the instrument button of track 1 did not change after choosing from its menu")

    # 3. user kit: "Save Kit", type a name, "Save"
    save_kit_by_ui(run, app, KIT_NAME, "persist-naming")
    _p, saved = app.screenshot("persist-saved", same_as(app, SAVE_KIT_BUTTON, chosen, 2))
    s.knob_saved = editor_region(app, saved, MASTER_KNOB)
    s.instrument_saved = editor_region(app, saved, INSTRUMENT_BUTTON)

    # 4. quit with a close request
    rc = app.quit()
    check(rc == 0, "Orvandel exited with status %s after the close request" % rc)
    keep_settings(run, s.home, "Orvandel", "after-first-quit")
    _props, state = settings.read_wrapper_state(s.home, "Orvandel")
    level = state.param("level")
    check(state.tag == "Orvandel", "saved state root is %r" % state.tag)
    check(level is not None and level < DEFAULT_LEVEL - 0.1,
          "saved master volume is %s, expected below %.2f after dragging the knob down" % (level, DEFAULT_LEVEL))
    check(state.inst(0) == "Bdrum", "saved instrument key of track 1 is %r, expected 'Bdrum'" % state.inst(0))
    kits = read_engine(s.home, "Orvandel")
    check(kits.get("popnum") == "1", "engine file: popnum is %r, expected '1'" % kits.get("popnum"))
    check(kits.get("kitname0") == KIT_NAME, "engine file: kitname0 is %r" % kits.get("kitname0"))
    check(kits.get("0tr0") == "Bdrum" and kits.get("0note0") == "36",
          "engine file: slot 0 track 1 is %r / %r" % (kits.get("0tr0"), kits.get("0note0")))
    s.level = level
    notes.append("quit on close request; saved: level %.2f, inst0 %r; user kit %r in the engine file"
                 % (level, state.inst(0), kits.get("kitname0")))

    # 5. start again: what the user sees comes back
    app2 = run.launch("Orvandel", s.home, "orvandel-restart")
    s.app = app2
    notes += ["restart: " + n for n in run.check_started(app2)]
    out = app2.stdout()
    _p, restarted = app2.screenshot("restarted", shows_picture(app2, load_picture(s)))
    dk = media.changed_pixels(s.knob_saved, editor_region(app2, restarted, MASTER_KNOB))
    check(dk <= 4, "the master knob is not where it was left (%d pixels differ)" % dk)
    di = media.changed_pixels(s.instrument_saved, editor_region(app2, restarted, INSTRUMENT_BUTTON))
    check(di <= 4, "track 1's instrument button is not what was chosen (%d pixels differ)" % di)
    check(out.count(DEBUG_LINE) == 1 and STATE_WITHOUT_NOTES_LINE not in out,
          "stdout after the restart: %r (a restored state with notes prints only the construction line)" % out)
    notes.append("after the restart the master knob and track 1's instrument button look as they were left")

    # the saved kit, through the UI: "User Kit", first item; its name becomes the kit name
    kit_before = editor_region(app2, restarted, KIT_NAME_LABEL)
    app2.press(*centre(USER_KIT_BUTTON))
    wait_for_menu(run, app2)
    run.screenshot_root("orvandel-user-kit-menu.png")
    run.xdotool("key", "--delay", "150", "Down", "Return")
    wait_menus_closed(run, app2)
    _p, loaded = app2.screenshot("user-kit-loaded", changed_from(app2, KIT_NAME_LABEL, restarted, 8))
    dn = media.changed_pixels(kit_before, editor_region(app2, loaded, KIT_NAME_LABEL))
    check(dn >= 8, "the kit name did not change after choosing the saved user kit (%d pixels differ)" % dn)
    rc = app2.quit()
    check(rc == 0, "Orvandel exited with status %s" % rc)
    keep_settings(run, s.home, "Orvandel", "after-second-quit")
    _props, state2 = settings.read_wrapper_state(s.home, "Orvandel")
    check(state2.kit_name == KIT_NAME, "after loading the user kit the saved kit name is %r, expected %r"
          % (state2.kit_name, KIT_NAME))
    check(abs(state2.param("level") - level) < 1e-6,
          "master volume after the restart is %s, saved was %s" % (state2.param("level"), level))
    check(state2.inst(0) == "Bdrum", "instrument key of track 1 after the restart is %r" % state2.inst(0))
    notes.append("the user kit %r is offered again and loads (kit name saved as %r); level %.2f and "
                 "inst0 %r survive a second run" % (KIT_NAME, state2.kit_name, state2.param("level"), state2.inst(0)))
    s.app = None
    return "\n".join(notes)


def read_engine(home, app):
    path = settings.engine_file(home, app)
    if path is None:
        raise StepFailed("no engine settings file under %s/.config/%s" % (home, app))
    return {k: (v if isinstance(v, str) else "") for k, v in settings.read_properties(path).items()}


def home_with_settings(run, label, wrapper_bytes, engine_bytes):
    """A new home whose Orvandel wrapper and engine settings files hold these bytes."""
    home = run.new_home(label)
    wrapper = settings.wrapper_file(home, "Orvandel")
    engine = settings.orvandel_engine_file(home)
    os.makedirs(os.path.dirname(engine), exist_ok=True)
    with open(wrapper, "wb") as f:
        f.write(wrapper_bytes)
    with open(engine, "wb") as f:
        f.write(engine_bytes)
    return home, wrapper, engine


def keep_settings(run, home, app, label):
    """Copies of both settings files, for people to read."""
    base = os.path.join(home, ".config")
    for root, _dirs, files in os.walk(base):
        for f in files:
            if f.endswith(".settings"):
                rel = os.path.relpath(os.path.join(root, f), base).replace(os.sep, "_")
                shutil.copy(os.path.join(root, f),
                            os.path.join(run.artefacts, "%s-%s-%s" % (app.lower(), label, rel)))


def step_tessivox(run, s):
    home = run.new_home("tessivox")
    seeded = run.seed_jack_if_needed(home, "Tessivox")
    app = run.launch("Tessivox", home, "tessivox")
    try:
        notes = run.check_started(app)
        notes.append(run.wait_for_debug_line(app))
        picture = load_picture(s)
        _p, img = app.screenshot("start", shows_picture(app, picture))
        notes += picture_checks(app, img, picture)
        notes.append(run.play_and_check(app, 1, "surdo")[1])
        notes.append(run.play_and_check(app, 13, "crash")[1])
        rc = app.quit()
        check(rc == 0, "Tessivox exited with status %s after the close request" % rc)
        keep_settings(run, home, "Tessivox", "after-quit")
        _props, state = settings.read_wrapper_state(home, "Tessivox")
        check(state.tag == "Tessivox", "Tessivox saved a state with root %r" % state.tag)
        notes.append("quit on close request; state saved with root 'Tessivox'")
        if seeded:
            notes.append("(sound cards present here: the wrapper was pointed at JACK in its settings)")
        return "\n".join(notes)
    finally:
        app.stop()


# ----------------------------------------------------------------------------
# Bad input


def random_bytes(n, seed):
    rng = random.Random(seed)
    return bytes(rng.getrandbits(8) for _ in range(n))


def truncated_properties(kind):
    if kind == "wrapper":
        text = ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="audioSetup">\n'
                '    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="sys')
    else:
        text = ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="popnum" val="3"/>\n'
                '  <VALUE name="kitname0" val="Half')
    return text.encode()


def doctored_wrapper():
    """Well-formed file, nonsense inside: a state blob whose length field
    claims far more than it holds and whose XML is cut off, and a device
    set-up naming a device type that does not exist."""
    xml = b'<?xml version="1.0" encoding="UTF-8"?> <Orvandel inst0="Surdo" note0="3'
    blob = b"VC2!" + struct.pack("<i", 0x7FFFFFF0) + xml
    return ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n'
            '  <VALUE name="audioSetup">\n    <DEVICESETUP deviceType="NoSuchAudio" audioOutputDeviceName="?"/>\n'
            '  </VALUE>\n  <VALUE name="filterState" val="%s"/>\n  <VALUE name="windowX" val="-99999"/>\n'
            '  <VALUE name="windowY" val="abc"/>\n</PROPERTIES>\n' % settings.juce_base64_encode(blob)).encode()


def doctored_engine():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="popnum" val="99999"/>\n'
            '  <VALUE name="kitname0" val="&lt;x"/>\n  <VALUE name="0note0" val="-2147483648"/>\n'
            '  <VALUE name="0tr0" val="NoSuchInstrument"/>\n</PROPERTIES>\n').encode()


def open_user_kits(run, app):
    """Shows the user-kit menu (here built from a popnum of 99999) and
    dismisses it: the app must survive both."""
    app.press(*centre(USER_KIT_BUTTON))
    wait_for_menu(run, app)
    run.screenshot_root("%s-user-kit-menu.png" % app.tag)
    run.xdotool("key", "Escape")
    wait_menus_closed(run, app)
    check(app.alive(), "the app died after showing the user-kit menu (status %s)" % app.proc.poll())
    return "the user-kit menu opened and closed"


# The last field names the files whose old bytes must be kept aside as
# "<file>.unreadable": a file that cannot be read, or (7c) the wrapper's file
# whose saved state cannot be restored; the other file must stay where it is.
BAD_INPUTS = [
    ("7a", "wrapper file of random bytes, engine file of truncated XML",
     lambda: random_bytes(4096, 1), lambda: truncated_properties("engine"), None,
     ("wrapper", "engine")),
    ("7b", "wrapper file of truncated XML, engine file of random bytes",
     lambda: truncated_properties("wrapper"), lambda: random_bytes(4096, 2), None,
     ("wrapper", "engine")),
    ("7c", "well-formed files with nonsense values (state blob lying about its length, unknown "
     "device type, popnum 99999)", doctored_wrapper, doctored_engine, open_user_kits,
     ("wrapper",)),
]


def step_bad_input(run, s, label, wrapper_bytes, engine_bytes, extra, kept_aside):
    home, wrapper, engine = home_with_settings(run, "bad-" + label, wrapper_bytes(), engine_bytes())
    keep_settings(run, home, "Orvandel", "bad%s-before" % label)
    app = run.launch("Orvandel", home, "orvandel-bad" + label)
    try:
        notes = run.check_started(app)
        notes.append(run.wait_for_debug_line(app))
        notes.append(run.play_and_check(app, 1, "surdo")[1])
        if extra is not None:
            notes.append(extra(run, app))
        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        keep_settings(run, home, "Orvandel", "bad%s-after" % label)
        try:
            _props, state = settings.read_wrapper_state(home, "Orvandel")
        except Exception as e:
            raise StepFailed("the wrapper's settings file is not valid after quitting: %s" % e)
        check(state.tag == "Orvandel" and state.param("level") is not None,
              "the saved state is not a full Orvandel state")
        # Valid: a properties file, or the empty file the engine itself creates
        # for "no user kits yet".
        with open(engine, "rb") as f:
            content = f.read()
        if content:
            try:
                settings.read_properties(engine)
            except Exception as e:
                raise StepFailed("the engine's settings file is still unreadable after quitting (%s); "
                                 "it starts %r" % (e, content[:60]))
        notes.append("quit on close request; the wrapper's file holds a full state again and the engine's "
                     "file is %s" % ("a valid properties file" if content else "empty (no user kits)"))
        for which, path, original in (("wrapper", wrapper, wrapper_bytes()), ("engine", engine, engine_bytes())):
            if which in kept_aside:
                notes.append(check_kept_aside(path, original))
            else:
                check(not os.path.exists(path + ".unreadable"), "the readable %s file was set aside" % which)
        return "\n".join(notes)
    finally:
        app.stop()


def check_kept_aside(path, original):
    """The damaged bytes are still there, beside the file, for the user."""
    aside = path + ".unreadable"
    check(os.path.exists(aside), "%s was not kept aside as %s" % (path, os.path.basename(aside)))
    with open(aside, "rb") as f:
        kept = f.read()
    check(kept == original or original in kept,
          "%s does not hold the old bytes of %s" % (os.path.basename(aside), os.path.basename(path)))
    shown = lambda p: os.path.join(os.path.basename(os.path.dirname(p)), os.path.basename(p))  # noqa: E731
    return "the old bytes of %s are kept in %s" % (shown(path), os.path.basename(aside))


# ----------------------------------------------------------------------------
# Files that cannot be written, a crash, files that once stopped the app

BANNER_SHOWN_PIXELS = 2000   # the pale strip against the picture: about 30,000 pixels differ


def banner_pixels(app, img, picture):
    return media.changed_pixels(editor_region(app, img, NOTICE_BANNER), picture.region(*NOTICE_BANNER))


def shows_banner(app, picture, shown=True):
    return lambda img: (banner_pixels(app, img, picture) >= BANNER_SHOWN_PIXELS) == shown


def expect_banner(run, app, picture, label):
    path, img = app.screenshot(label, shows_banner(app, picture))
    n = banner_pixels(app, img, picture)
    check(n >= BANNER_SHOWN_PIXELS, "no notice in the window (%d pixels of its strip differ from the picture)" % n)
    crop_editor(run, app, path, NOTICE_BANNER, "%s-%s-notice.png" % (app.tag, label))
    return "notice shown (%d pixels of its strip differ from the picture) [%s-%s-notice.png]" % (n, app.tag, label)


def save_kit_by_ui(run, app, name, naming_screenshot=None):
    """"Save Kit", a name typed into the name editor, "Save"; with a label, a
    screenshot of the typed name (for people) just before "Save"."""
    app.press(*centre(SAVE_KIT_BUTTON))
    # The name editor this press lands on is shown by the first one's handler,
    # which the app has run by the time it reads this press.
    app.press(*centre(KIT_NAME_EDITOR))
    # A typist's pace; the keys reach the app in order after the press.
    run.xdotool("type", "--delay", "40", name)
    if naming_screenshot:
        app.screenshot(naming_screenshot)
    app.press(*centre(SAVE_KIT_BUTTON))


def step_unwritable(run, s):
    home = run.new_home("unwritable")
    run.seed_jack_if_needed(home, "Orvandel")
    # A file where the engine's folder belongs: nothing can be written there,
    # not even by root, so this holds wherever the run is.
    blocker = os.path.join(home, ".config", "Orvandel")
    os.makedirs(os.path.dirname(blocker), exist_ok=True)
    with open(blocker, "w") as f:
        f.write("in the way\n")
    app = run.launch("Orvandel", home, "orvandel-unwritable")
    try:
        notes = run.check_started(app)
        picture = load_picture(s)
        _p, start = app.screenshot("start", shows_picture(app, picture))
        n = banner_pixels(app, start, picture)
        check(n < BANNER_SHOWN_PIXELS, "a notice shows before anything was saved (%d pixels)" % n)

        save_kit_by_ui(run, app, "Lost Kit")
        notes.append(expect_banner(run, app, picture, "saved"))

        app.press(*centre(NOTICE_DISMISS_BUTTON))
        _p, dismissed = app.screenshot("dismissed", shows_banner(app, picture, shown=False))
        n = banner_pixels(app, dismissed, picture)
        check(n < BANNER_SHOWN_PIXELS, "the notice is still there after \"OK\" (%d pixels)" % n)
        notes.append("\"OK\" dismisses it")

        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        with open(blocker) as f:
            check(f.read() == "in the way\n", "the file in the folder's place was changed")
        _props, state = settings.read_wrapper_state(home, "Orvandel")
        check(state.tag == "Orvandel", "the wrapper's state was not saved")
        notes.append("quit on close request; the wrapper's own file was still written")
        return "\n".join(notes)
    finally:
        app.stop()


# A JACK client killed outright stops the run's JACK server (its dummy driver
# in sync mode waits for the dead client for ever), so the app killed here
# runs without audio: it finds no server of that name and opens no device.
NO_JACK = {"JACK_DEFAULT_SERVER": "orvandel-e2e-no-such-server"}


def step_kill(run, s):
    home = run.new_home("kill")
    app = run.launch("Orvandel", home, "orvandel-kill", NO_JACK)
    try:
        notes = [run.check_window(app)]
        _p, start = app.screenshot("start", shows_picture(app, load_picture(s)))

        # A knob turned: written a few seconds later, without any quit. Turned
        # in one move, so that whenever the app writes its state, it writes
        # either the old level or the new one, and a written level below the
        # old one is the one the knob shows.
        kx, ky = centre(MASTER_KNOB)
        sx, sy = app.screen(kx, ky)
        run.display.drag(sx, sy, sx, sy + KNOB_DRAG_PX, steps=1)
        written = run.wait_until(lambda: wrapper_level(home) < DEFAULT_LEVEL - 0.1, app)
        check(written, "the turned knob was not written without a quit: the wrapper's file holds the level %s"
              % wrapper_level(home))
        _p, turned = app.screenshot("turned", changed_from(app, MASTER_KNOB, start, 10))
        knob = editor_region(app, turned, MASTER_KNOB)
        notes.append("the turned knob was written without a quit: level %.2f" % wrapper_level(home))

        # A kit saved, and the app killed as soon as the window shows it saved
        # (the column shows "Save Kit" again): what the user saw saved must be.
        save_kit_by_ui(run, app, KIT_NAME)
        t_save = time.monotonic()
        app.screenshot("saved", same_as(app, SAVE_KIT_BUTTON, turned, 2))
        app.kill()
        notes.append("killed with SIGKILL once the window showed the kit saved, %.1f s after the press on \"Save\""
                     % (time.monotonic() - t_save))
    finally:
        app.stop()

    # What an interrupted write would have left, long enough ago to be stale.
    config = os.path.join(home, ".config")
    leftovers = [os.path.join(config, "Orvandel_temp0badf00d.settings"),
                 os.path.join(config, "Orvandel", "Orvandel_tempdeadbeef.settings")]
    # The user's own files that only look alike, just as old.
    look_alikes = [os.path.join(config, "Orvandel_template.settings"),
                   os.path.join(config, "Orvandel", "Orvandel_temp-backup-of-my-kits.settings")]
    for path in leftovers + look_alikes:
        with open(path, "w") as f:
            f.write("<PROPERTIES/>")
        old = time.time() - 600
        os.utime(path, (old, old))

    app2 = run.launch("Orvandel", home, "orvandel-kill-restart", NO_JACK)
    try:
        notes.append("restart: " + run.check_window(app2))
        kits = read_engine(home, "Orvandel")
        check(kits.get("popnum") == "1" and kits.get("kitname0") == KIT_NAME,
              "the kit saved before the kill is gone: popnum %r, kitname0 %r" % (kits.get("popnum"), kits.get("kitname0")))
        _props, state = settings.read_wrapper_state(home, "Orvandel")
        level = state.param("level")
        check(level is not None and level < DEFAULT_LEVEL - 0.1,
              "the master volume turned before the kill was not saved: %s" % level)
        _p, restarted = app2.screenshot("restarted")
        dk = media.changed_pixels(knob, editor_region(app2, restarted, MASTER_KNOB))
        check(dk <= 4, "the master knob is not where it was left before the kill (%d pixels differ)" % dk)
        for path in leftovers:
            check(not os.path.exists(path), "%s was not removed at start" % os.path.basename(path))
        for path in look_alikes:
            check(os.path.exists(path), "the user's own %s was removed at start" % os.path.basename(path))
        notes.append("after the restart: kit %r in the engine file, level %.2f in the wrapper's file, the knob as "
                     "left, the stale temporary files removed, the user's look-alike files kept"
                     % (kits.get("kitname0"), level))
        rc = app2.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        return "\n".join(notes)
    finally:
        app2.stop()


def wrapper_level(home):
    """The master level in the wrapper's settings file, or 1.0 while it holds none."""
    try:
        _props, state = settings.read_wrapper_state(home, "Orvandel")
        level = state.param("level")
    except Exception:  # not written yet, or being replaced
        return 1.0
    return 1.0 if level is None else level


def nested_engine_file():
    return b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n' + b"<a>" * 200000


def looping_wrapper_file():
    return b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <?pi?>text\n</PROPERTIES>\n'


def step_damaged_files(run, s, label, wrapper_bytes, engine_bytes):
    """Both settings files damaged: the app starts, plays, keeps them aside and says so."""
    home, wrapper, engine = home_with_settings(run, label, wrapper_bytes, engine_bytes)
    app = run.launch("Orvandel", home, "orvandel-" + label)
    try:
        notes = run.check_started(app)
        notes.append(run.wait_for_debug_line(app))
        notes.append(run.play_and_check(app, 1, "surdo")[1])
        notes.append(expect_banner(run, app, load_picture(s), "start"))
        notes.append(check_kept_aside(wrapper, wrapper_bytes))
        notes.append(check_kept_aside(engine, engine_bytes))
        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        _props, state = settings.read_wrapper_state(home, "Orvandel")
        check(state.tag == "Orvandel", "the wrapper's file holds no state after quitting")
        notes.append("quit on close request; the wrapper's file holds a full state again")
        return "\n".join(notes)
    finally:
        app.stop()


def stray_quote_wrapper_file():
    """A stray quote, then an instruction followed by text: the reader loops."""
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <a b"/>\n'
            b'  <VALUE name="windowX" val="10"/>\n  <?x?>t\n</PROPERTIES>\n')


def stray_quote_engine_file():
    """A stray quote, then 200,000 nested elements: the reader crashes."""
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <a b"/>\n' +
            b"<a>" * 200000 + b"</a>" * 200000 + b"\n</PROPERTIES>\n")


def kits_file_with_one_bad_byte():
    """Three user kits; one byte of the second kit's values is no UTF-8."""
    values = [("popnum", b"3")]
    for k, (name, key) in enumerate(((b"Samba A", b"Crash"), (b"Broken", b"Surdo1"), (b"Samba C", b"Agogo1"))):
        values.append(("kitname%d" % k, name))
        for j in range(20):
            values.append(("%dtr%d" % (k, j), b"Cr\xffash" if (k, j) == (1, 3) else key))
            values.append(("%dnote%d" % (k, j), b"%d" % (40 + j)))
    body = b"".join(b'  <VALUE name="%s" val="%s"/>\n' % (n.encode(), v) for n, v in values)
    return b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n' + body + b"</PROPERTIES>\n"


def step_one_bad_byte(run, s):
    home = run.new_home("one-bad-byte")
    run.seed_jack_if_needed(home, "Orvandel")
    engine = settings.orvandel_engine_file(home)
    os.makedirs(os.path.dirname(engine), exist_ok=True)
    with open(engine, "wb") as f:
        f.write(kits_file_with_one_bad_byte())
    app = run.launch("Orvandel", home, "orvandel-one-bad-byte")
    try:
        notes = run.check_started(app)
        notes.append(run.wait_for_debug_line(app))
        notes.append(expect_banner(run, app, load_picture(s), "start"))
        notes.append(check_kept_aside(engine, kits_file_with_one_bad_byte()))
        kits = settings.read_properties(engine)
        check(kits.get("popnum") == "2" and kits.get("kitname0") == "Samba A" and kits.get("kitname1") == "Samba C",
              "the engine's file does not hold exactly the two kits that read whole: popnum %r, names %r, %r"
              % (kits.get("popnum"), kits.get("kitname0"), kits.get("kitname1")))
        check(kits.get("1tr5") == "Agogo1", "the third kit did not move into the second slot with its keys")
        notes.append("the engine's file holds the kits that read whole (%r, %r); \"Broken\" is gone"
                     % (kits.get("kitname0"), kits.get("kitname1")))
        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        return "\n".join(notes)
    finally:
        app.stop()


# ----------------------------------------------------------------------------
# What the app writes it reads back; only regular files are read

# Once kept by JUCE's properties file as markup of its own, which the next
# start refused, setting every kit aside.
MARKUP_KIT_NAME = "<a b='1' b='2'/>"


def step_markup_kit_name(run, s):
    home = run.new_home("markup-name")
    engine = settings.orvandel_engine_file(home)
    app = run.launch("Orvandel", home, "orvandel-markup-name", NO_JACK)
    try:
        notes = [run.check_window(app)]
        save_kit_by_ui(run, app, MARKUP_KIT_NAME, "markup-name-typed")

        def stored_name():
            try:
                return settings.read_properties(engine).get("kitname0")
            except Exception:  # not there yet, or being replaced
                return None

        stored = run.wait_until(stored_name, app)
        if stored is None:
            try:
                settings.read_properties(engine)
            except Exception as e:
                raise StepFailed("the user kits file written by \"Save\" does not read as XML: %s" % e)
        check(isinstance(stored, str) and stored.endswith(MARKUP_KIT_NAME),
              "the kit name is stored as %r, not as the text typed" % (stored,))
        notes.append("kit %r saved; the user kits file keeps it as text: %r" % (MARKUP_KIT_NAME, stored))
        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
    finally:
        app.stop()

    app2 = run.launch("Orvandel", home, "orvandel-markup-name-restart", NO_JACK)
    try:
        notes.append("restart: " + run.check_window(app2))
        picture = load_picture(s)
        _p, img = app2.screenshot("start", shows_picture(app2, picture))
        n = banner_pixels(app2, img, picture)
        check(n < BANNER_SHOWN_PIXELS, "the restart shows a notice (%d pixels of its strip differ)" % n)
        check(not os.path.exists(engine + ".unreadable"), "the user kits file was set aside at the restart")

        # The kit from the user-kit menu: its name becomes the kit shown, saved at quit.
        app2.press(*centre(USER_KIT_BUTTON))
        wait_for_menu(run, app2)
        run.screenshot_root("orvandel-markup-name-menu.png")
        run.xdotool("key", "--delay", "150", "Down", "Return")
        wait_menus_closed(run, app2)
        app2.screenshot("kit-loaded", changed_from(app2, KIT_NAME_LABEL, img, 8))
        rc = app2.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        _props, state = settings.read_wrapper_state(home, "Orvandel")
        check(state.kit_name == MARKUP_KIT_NAME, "after loading the kit the kit shown is saved as %r, expected %r"
              % (state.kit_name, MARKUP_KIT_NAME))
        notes.append("no notice and nothing set aside at the restart; the kit loads from the user-kit menu and is "
                     "saved as the kit shown: %r" % state.kit_name)
        return "\n".join(notes)
    finally:
        app2.stop()


def is_pipe(path):
    try:
        return stat.S_ISFIFO(os.lstat(path).st_mode)
    except OSError:
        return False


def step_pipes_for_files(run, s):
    """Named pipes in place of both settings files: opening one for reading
    would wait for a writer for ever, before any window."""
    home = run.new_home("pipes")
    engine = settings.orvandel_engine_file(home)
    wrapper = settings.wrapper_file(home, "Orvandel")
    os.makedirs(os.path.dirname(engine))
    os.mkfifo(engine)
    os.mkfifo(wrapper)
    app = run.launch("Orvandel", home, "orvandel-pipes", NO_JACK)
    try:
        notes = [run.check_window(app)]
        notes.append("window %.1f s after launch" % (time.monotonic() - app.started))
        picture = load_picture(s)
        for label in ("first-notice", "second-notice"):
            notes.append(expect_banner(run, app, picture, label))
            _p, shown = app.screenshot(label + "-shown", shows_banner(app, picture))
            app.press(*centre(NOTICE_DISMISS_BUTTON))
            # The next notice takes its place, or the strip goes.
            app.screenshot(label + "-dismissed", changed_from(app, NOTICE_BANNER, shown, 50))
        _p, img = app.screenshot("notices-dismissed", shows_banner(app, picture, shown=False))
        n = banner_pixels(app, img, picture)
        check(n < BANNER_SHOWN_PIXELS, "a third notice shows (%d pixels)" % n)
        notes.append("one notice for each file, dismissed in turn")
        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
    finally:
        app.stop()
    for path in (engine, wrapper):
        check(is_pipe(path), "%s is no longer the named pipe it was" % path)
        check(not os.path.exists(path + ".unreadable"), "something was set aside beside %s" % path)
    notes.append("quit on close request; both pipes are still there, untouched")
    return "\n".join(notes)


# ----------------------------------------------------------------------------
# Two starts on the same files; the last write failing at quit

ALREADY_RUNNING_TITLE = "Orvandel is already running"
NOT_SAVED_TITLE = "Your last changes were not saved"


def settings_snapshot(home):
    """Every file under the home with its bytes and modification time (the
    sockets of the running copy have no bytes to read)."""
    found = {}
    base = os.path.join(home, ".config")
    for root, _dirs, files in os.walk(base):
        for f in files:
            path = os.path.join(root, f)
            if not stat.S_ISREG(os.lstat(path).st_mode):
                found[os.path.relpath(path, base)] = (None, os.lstat(path).st_mtime_ns)
                continue
            with open(path, "rb") as fh:
                found[os.path.relpath(path, base)] = (fh.read(), os.stat(path).st_mtime_ns)
    return found


def wait_for_other_window(run, app, known, timeout=10.0):
    """A window of the app besides `known`, moving the pointer meanwhile (see
    App.quit: a request waiting in Xlib's queue is read at the next event)."""
    deadline, nudge = time.monotonic() + timeout, 0
    while time.monotonic() < deadline:
        check(app.alive(), "%s exited (status %s)" % (app.name, app.proc.poll()))
        ids = run.xdotool("search", "--onlyvisible", "--pid", str(app.proc.pid), check=False)
        others = [int(w) for w in ids.split() if int(w) not in known]
        if others:
            return others[0]
        nudge += 1
        run.display.move(*nudge_point(app, nudge))
        time.sleep(0.2)
    raise StepFailed("no further window of %s within %.0f s" % (app.name, timeout))


def nudge_point(app, n):
    """Where a moving pointer makes the events that get a waiting request read:
    over the app's window when it has one (see App.quit)."""
    if app.origin is None:
        return (3 + n % 2, 3 + n % 2)
    return app.screen(*QUIET_POINT[n % 2])


def wait_exit(run, app, timeout=20.0):
    """The exit status once the app has ended by itself, moving the pointer meanwhile."""
    deadline, nudge = time.monotonic() + timeout, 0
    while True:
        try:
            rc = app.proc.wait(0.2)
            break
        except subprocess.TimeoutExpired:
            pass
        check(time.monotonic() < deadline, "%s did not exit within %.0f s" % (app.name, timeout))
        nudge += 1
        run.display.move(*nudge_point(app, nudge))
    run.procs.stop(app.proc)  # already gone: only forgotten
    return rc


def wait_for_kits(run, app, home, saved):
    """The user kits in the engine's file once `saved(kits)` holds (the app
    writes them when "Save" is handled), or as they are when it never does."""
    def kits():
        try:
            return read_engine(home, "Orvandel")
        except Exception:  # not there yet, or being replaced
            return {}

    def saved_kits():
        found = kits()
        return found if saved(found) else None

    return run.wait_until(saved_kits, app) or kits()


def shoot_window(run, wid, name):
    path = os.path.join(run.artefacts, name)
    subprocess.run(["import", "-window", str(wid), path], env=run.base_env, capture_output=True, timeout=30)
    return name


def step_two_instances(run, s):
    home = run.new_home("two")
    first = run.launch("Orvandel", home, "orvandel-first", NO_JACK)
    watcher, stopped, others = None, False, []
    try:
        notes = [run.check_window(first)]
        save_kit_by_ui(run, first, "A Kit")
        kits = wait_for_kits(run, first, home, lambda k: k.get("kitname0") == "A Kit")
        check(kits.get("kitname0") == "A Kit", "the first copy did not save its kit: %r" % kits.get("kitname0"))
        before = settings_snapshot(home)

        # A second start while the first runs: its window is asked forward,
        # and the second ends without opening one or touching a file.
        watcher = x11.ActivationRequests(run.display_name)
        second = run.launch("Orvandel", home, "orvandel-second", NO_JACK)
        others.append(second)
        t0 = time.monotonic()
        rc = wait_exit(run, second, 10.0)
        took = time.monotonic() - t0
        check(rc == 0, "the second start exited with status %s" % rc)
        check(DEBUG_LINE not in second.stdout(), "the second start built a processor: %r" % second.stdout()[:200])
        asked = watcher.windows()
        check(first.window in asked, "the first window was not asked to come forward (requests for %s)"
              % ["0x%x" % w for w in asked])
        check(settings_snapshot(home) == before, "the second start changed a settings file")
        check(first.alive(), "the first copy ended")
        notes.append("a second start ended by itself after %.1f s with status 0, opened no window and built no "
                     "processor; the first window (0x%x) was asked forward (_NET_ACTIVE_WINDOW); no settings file "
                     "changed" % (took, first.window))

        # Then "B Kit" saved in the only window: both kits are kept.
        save_kit_by_ui(run, first, "B Kit")
        kits = wait_for_kits(run, first, home, lambda k: k.get("popnum") == "2")
        check(kits.get("popnum") == "2" and kits.get("kitname0") == "A Kit" and kits.get("kitname1") == "B Kit",
              "after saving a second kit: popnum %r, kits %r, %r"
              % (kits.get("popnum"), kits.get("kitname0"), kits.get("kitname1")))
        notes.append("\"A Kit\" and \"B Kit\" both in the engine file")

        # A first copy that does not answer: the second start says why it
        # does not open, and ends when that is answered.
        os.kill(first.proc.pid, signal.SIGSTOP)
        stopped = True
        third = run.launch("Orvandel", home, "orvandel-third", NO_JACK)
        others.append(third)
        windows = third.wait_window(15.0)
        names = [third.window_name(w) for w in windows]
        check(names == [ALREADY_RUNNING_TITLE], "with the first copy stopped, the second start shows %r" % names)
        shot = shoot_window(run, windows[0], "orvandel-third-already-running.png")
        run.xdotool("key", "Return")
        rc = wait_exit(run, third, 10.0)
        check(rc == 0, "the start that was told exited with status %s" % rc)
        check(DEBUG_LINE not in third.stdout(), "the start that was told built a processor")
        notes.append("with the first copy stopped: one window %r [%s]; answered with Return, it ended with status 0"
                     % (names[0], shot))

        # A copy killed outright keeps no later start out.
        first.kill()
        stopped = False
        fourth = run.launch("Orvandel", home, "orvandel-after-kill", NO_JACK)
        others.append(fourth)
        notes.append("killed with SIGKILL, the first copy keeps nothing out: " + run.check_window(fourth))
        kits = read_engine(home, "Orvandel")
        check(kits.get("popnum") == "2", "the kits are gone after the kill: popnum %r" % kits.get("popnum"))
        rc = fourth.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        return "\n".join(notes)
    finally:
        if watcher is not None:
            watcher.close()
        if stopped and first.alive():
            os.kill(first.proc.pid, signal.SIGCONT)
        for app in [first] + others:
            app.stop()


def step_unwritable_at_quit(run, s, label="quit-unwritable", ask_to_quit=None, asked="close requested"):
    """`ask_to_quit(app)` asks the app to quit; a close request unless given."""
    home = run.new_home(label)
    wrapper = settings.write_wrapper_settings(home, "Orvandel", extra={"kept": "as it was"})
    with open(wrapper, "rb") as f:
        planted = f.read()
    app = run.launch("Orvandel", home, "orvandel-" + label, NO_JACK)
    config = os.path.join(home, ".config")
    moved = config + "-moved"
    try:
        notes = [run.check_window(app)]
        app.screenshot("start", shows_picture(app, load_picture(s)))

        # From now on nothing can be written there, not even by root: a file
        # stands where the settings folder was.
        os.rename(config, moved)
        with open(config, "w") as f:
            f.write("in the way\n")

        kx, ky = centre(MASTER_KNOB)
        sx, sy = app.screen(kx, ky)
        run.display.drag(sx, sy, sx, sy + KNOB_DRAG_PX)
        # The point of the step, not a wait: the close request comes well
        # before the app's next periodic write, so the turned knob is still
        # unwritten at quit. X hands the app the drag before the request.
        time.sleep(0.3)
        if ask_to_quit is None:
            run.display.request_close(app.window)
        else:
            ask_to_quit(app)

        box = wait_for_other_window(run, app, {app.window})
        title = app.window_name(box)
        check(title == NOT_SAVED_TITLE, "the window that appeared at quit is titled %r" % title)
        ids = run.xdotool("search", "--onlyvisible", "--pid", str(app.proc.pid), check=False)
        check(str(app.window) in ids.split(), "the main window was already gone when the failure was told")
        shot = run.screenshot_root("orvandel-%s-told.png" % label)
        notes.append("knob turned, %s 0.3 s later: %r shown while the main window is still there [%s]"
                     % (asked, title, os.path.basename(shot)))

        run.xdotool("key", "Return")
        rc = wait_exit(run, app, 20.0)
        check(rc == 0, "exited with status %s after the message was answered" % rc)
        notes.append("answered with Return: the app ended with status 0")
    finally:
        app.stop()
        if os.path.isfile(config) and os.path.isdir(moved):
            os.remove(config)
            os.rename(moved, config)

    with open(wrapper, "rb") as f:
        check(f.read() == planted, "the wrapper's file does not hold what it held before")
    notes.append("the wrapper's file holds what it held before")
    return "\n".join(notes)


# ----------------------------------------------------------------------------


def run_all(run):
    s = Session()
    run.step("1 Start: Orvandel opens one window, its JACK ports appear, debug line on stdout",
             lambda: step_start(run, s))
    run.step("2 Look: the window shows the background picture and track 1's strip",
             lambda: step_look(run, s))
    run.step("3 Play: pad 1 plays the surdo and pad 13 the crash within 100 ms",
             lambda: step_play(run, s))
    run.step("4 Select: pad 5 shows track 5's strip and number",
             lambda: step_select(run, s))
    run.step("5 Persist: master volume, instrument key and user kit survive quit and restart",
             lambda: step_persist(run, s))
    if s.app is not None:
        s.app.stop()
    run.step("6 Tessivox: starts, opens its window and ports, pads 1 and 13 play",
             lambda: step_tessivox(run, s))
    for label, title, wb, eb, extra, aside in BAD_INPUTS:
        run.step("%s Bad input: %s: starts, plays, keeps the old bytes aside, writes valid files on quit"
                 % (label, title),
                 lambda wb=wb, eb=eb, label=label, extra=extra, aside=aside:
                 step_bad_input(run, s, label, wb, eb, extra, aside))
    run.step("8 Unwritable: a kit that cannot be saved (a file where the settings folder belongs) is told "
             "in the window", lambda: step_unwritable(run, s))
    run.step("9 Damaged files that stopped the app (an instruction then text; 200,000 nested elements): "
             "it starts, plays, keeps them aside and says so", lambda: step_damaged_files(run, s, "damaged", looping_wrapper_file(), nested_engine_file()))
    run.step("9b A stray quote before an instruction and text, or before 200,000 nested elements: "
             "it starts, plays, keeps both files aside and says so", lambda: step_damaged_files(run, s, "stray-quote", stray_quote_wrapper_file(), stray_quote_engine_file()))
    run.step("9c One bad byte in one kit of the user kits file: the other kits stay, the file as it was is "
             "kept aside and the window says so", lambda: step_one_bad_byte(run, s))
    run.step("9d A kit named %s is kept over a restart: stored as text, no notice, loaded from the menu"
             % MARKUP_KIT_NAME, lambda: step_markup_kit_name(run, s))
    run.step("9e Named pipes in place of both settings files: the window opens, each file is told in the "
             "window, the pipes are left as they are", lambda: step_pipes_for_files(run, s))
    # From here on apps are also ended by force; they run without audio (see NO_JACK).
    run.step("10 Kill: a knob turned and a kit saved survive kill -9 as soon as the window shows the kit saved; "
             "what an interrupted write left is removed, the user's files that look alike are kept",
             lambda: step_kill(run, s))
    run.step("11 Unwritable at quit: a knob turned 0.3 s before closing, the wrapper's file unwritable: the "
             "window says so before it goes, and the app exits once that is answered",
             lambda: step_unwritable_at_quit(run, s))
    run.step("12 Two starts: the second brings the first window forward and ends, or says why it does not "
             "open; both kits are kept; a copy killed with -9 keeps no later start out",
             lambda: step_two_instances(run, s))
    import starts  # noqa: E402  (it builds on this file's helpers)
    starts.run_all(run, s)
    if run.latencies:
        log("      latency, press to first non-silent output block: " +
            ", ".join("%s pad %d %.1f ms" % (t, p, ms) for t, p, ms in run.latencies))
