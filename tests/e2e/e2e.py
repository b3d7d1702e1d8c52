#!/usr/bin/env python3
"""End-to-end run of the built standalone apps, the way a user meets them:
a real X display (Xvfb), a real audio server (jackd with its dummy driver),
mouse and keys through XTest, pictures through ImageMagick.

    e2e.py <build-dir>

<build-dir> holds <App>_artefacts/<Config>/Standalone/<App> for Orvandel and
Tessivox. Screenshots, recordings, logs and copies of the settings files go to
<build-dir>/artefacts/e2e/. Every process started here is ended by its own id
when the run finishes, fails or is interrupted; each also carries a parent-death
signal, so none outlives a killed run.

One PASS/FAIL line per step, then "e2e: N passed, M failed"; the exit status is
non-zero when anything failed.
"""

import glob
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import jackclient  # noqa: E402
import media  # noqa: E402
import settings  # noqa: E402
import x11  # noqa: E402

from common import (DEBUG_LINE, EDITOR_H, EDITOR_W, LATENCY_LIMIT_MS, PAD_POINT, PERIOD, POLL_S, QUIET_POINT,  # noqa: E402
                    RATE, RESOURCES, SILENCE, START_LIMIT_S, BUDGET_S, WAIT_LIMIT_S, StepFailed, StepSkipped, check, log)


# ----------------------------------------------------------------------------
# Processes


class Processes:
    """Every child of the run, stopped in reverse order by its own pid."""

    def __init__(self):
        self.children = []

    def spawn(self, label, argv, env=None, stdout=None, stderr=None, pass_fds=()):
        # setpriv gives the child a parent-death signal and then execs it, so
        # the pid we keep is the program's own and a killed run leaves nothing.
        full = ["setpriv", "--pdeathsig", "KILL", "--"] + list(argv)
        p = subprocess.Popen(full, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                             stderr=stderr, pass_fds=pass_fds)
        for f in (stdout, stderr):
            if hasattr(f, "close"):
                f.close()  # the child has its own copy
        self.children.append((label, p))
        return p

    def stop(self, p, timeout=5.0):
        if p.poll() is None:
            try:
                os.kill(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                p.wait(timeout)
            except subprocess.TimeoutExpired:
                try:
                    os.kill(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait(5)
        self.children = [(l, c) for l, c in self.children if c is not p]

    def stop_all(self):
        for _label, p in reversed(list(self.children)):
            self.stop(p)


# ----------------------------------------------------------------------------
# The app under test


class App:
    def __init__(self, env, name, binary, home, tag, extra_env=None):
        self.env, self.name, self.binary, self.home, self.tag = env, name, binary, home, tag
        self.extra_env = extra_env or {}
        self.proc = None
        self.window = None
        self.ports = []
        self.origin = None  # screen position of the editor's top-left pixel

    def start(self):
        env = dict(self.env.base_env)
        env["HOME"] = self.home
        env.update(self.extra_env)
        log_base = os.path.join(self.env.artefacts, self.tag)
        self.stdout_path, self.stderr_path = log_base + ".stdout.txt", log_base + ".stderr.txt"
        self.started = time.monotonic()
        self.proc = self.env.procs.spawn(self.tag, self.command(), env=env,
                                         stdout=open(self.stdout_path, "wb"),
                                         stderr=open(self.stderr_path, "wb"))
        return self

    def command(self):
        # stdbuf: the app's debug text has no line end, so without it the text
        # would sit in the C library's buffer until the app exits.
        return ["stdbuf", "-o0", self.binary]

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_window(self, timeout=20.0):
        """All visible windows of the app, once there is at least one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            check(self.alive(), "%s exited during start-up (status %s)" % (self.name, self.proc.poll()))
            ids = self.env.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid), check=False)
            ids = [int(w) for w in ids.split()]
            if ids:
                # Not a wait for something expected: a second window (an
                # error box) has this long to show up and be counted.
                time.sleep(0.5)
                ids = self.env.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid), check=False)
                return [int(w) for w in ids.split()]
            time.sleep(0.1)
        raise StepFailed("no window of %s within %.0f s" % (self.name, timeout))

    def window_name(self, wid):
        return self.env.xdotool("getwindowname", str(wid)).strip()

    def geometry(self):
        out = self.env.xdotool("getwindowgeometry", "--shell", str(self.window))
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def locate_editor(self):
        """The wrapper's window is the editor with a frame and a title bar on
        top (the Options button lives there); the frame is as wide at the
        bottom as at the sides."""
        x, y, w, h = self.geometry()
        side = max(0, (w - EDITOR_W) // 2)
        top = max(0, h - EDITOR_H - side)
        self.window_pos = (x, y)
        self.editor_offset = (side, top)
        self.origin = (x + side, y + top)
        return self.editor_offset

    def wait_ports(self, timeout):
        deadline = self.started + timeout
        while True:
            ports = self.env.recorder.output_ports("^%s:" % self.name)
            if len(ports) >= 2:
                self.ports = sorted(ports)
                return time.monotonic() - self.started
            if time.monotonic() > deadline:
                raise StepFailed("no output ports of %s on the JACK server within %.0f s (found %s)"
                                 % (self.name, timeout, ports))
            check(self.alive(), "%s exited (status %s)" % (self.name, self.proc.poll()))
            time.sleep(0.05)

    def screen(self, ex, ey):
        return self.origin[0] + ex, self.origin[1] + ey

    def press(self, ex, ey, hold=0.05):
        """Mouse press and release at editor coordinates; returns the audio
        server's clock (us) just before and just after the press reached the X
        server."""
        sx, sy = self.screen(ex, ey)
        return self.env.display.click(sx, sy, hold=hold, clock=jackclient.now_us)

    def park_mouse(self):
        self.env.display.move(1, 1)  # off the window: no hover highlights in pictures

    def nudge(self, n):
        """Moves the pointer over bare picture, to one of two points by the
        parity of n: the events that get a request read which waits in Xlib's
        queue (see quit)."""
        if self.origin is not None:
            self.env.display.move(*self.screen(*QUIET_POINT[n % 2]))

    def screenshot(self, label, ready=None, limit=WAIT_LIMIT_S):
        """The window's pixels, saved as <tag>-<label>.png; returns (path,
        Image). The editor lies at `editor_offset` inside it.

        Taken once the window shows what the caller is about to check:
        `ready(image)` holds. Without `ready`, once two pictures in a row are
        the same: whatever was being drawn is drawn. Between two looks the
        pointer moves over the window and off it again (see nudge). When
        `limit` passes first, the last picture is returned all the same, for
        the caller's checks to judge and report."""
        path = os.path.join(self.env.artefacts, "%s-%s.png" % (self.tag, label))
        deadline = time.monotonic() + limit
        previous, n = None, 0
        while True:
            self.park_mouse()
            subprocess.run(["import", "-window", str(self.window), path], check=True,
                           env=self.env.base_env, capture_output=True, timeout=30)
            img = media.Image.load(path)
            if ready is not None:
                done = ready(img)
            else:
                done = previous is not None and img.same_as(previous)
            if done or time.monotonic() > deadline:
                return path, img
            previous, n = img, n + 1
            self.nudge(n)
            time.sleep(POLL_S)

    def quit(self, timeout=20.0):
        """A close request as the window manager sends it; waits for the exit.

        JUCE 7.0.5's Linux event loop looks at the X connection only when its
        socket becomes readable. If Xlib has already read the close request
        into its queue during another round trip, the request waits there for
        the next X event, which a user's mouse always supplies sooner or later.
        So while waiting the pointer keeps moving over the window, as a hand on
        the mouse would; a quit that still does not come is a fault."""
        check(self.alive(), "%s is not running" % self.name)
        self.env.display.request_close(self.window)
        deadline = time.monotonic() + timeout
        nudge = 0
        while True:
            try:
                rc = self.proc.wait(0.2)
                break
            except subprocess.TimeoutExpired:
                pass
            if time.monotonic() > deadline:
                where = self.dump_stacks("hang-on-quit")
                raise StepFailed("%s did not quit within %.0f s of a close request%s"
                                 % (self.name, timeout, where))
            nudge += 1
            self.env.display.move(*self.screen(*QUIET_POINT[nudge % 2]))
        self.env.procs.children = [(l, c) for l, c in self.env.procs.children if c is not self.proc]
        return rc

    def kill(self):
        """SIGKILL, as a crash or a power cut ends the app: nothing of it runs."""
        os.kill(self.proc.pid, signal.SIGKILL)
        self.proc.wait(10)
        self.env.procs.children = [(l, c) for l, c in self.env.procs.children if c is not self.proc]

    def dump_stacks(self, label):
        """Every thread's stack of a stuck app, when gdb is there to read them."""
        if not shutil.which("gdb"):
            return ""
        path = os.path.join(self.env.artefacts, "%s-%s-stacks.txt" % (self.tag, label))
        with open(path, "w") as out:
            subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt 30"],
                           stdout=out, stderr=subprocess.STDOUT, timeout=120)
        return "; stacks of its threads in " + os.path.basename(path)

    def stop(self):
        if self.proc is not None:
            self.env.procs.stop(self.proc)


# ----------------------------------------------------------------------------
# The run


class Run:
    def __init__(self, build_dir):
        self.build_dir = os.path.abspath(build_dir)
        self.artefacts = os.path.join(self.build_dir, "artefacts", "e2e")
        shutil.rmtree(self.artefacts, ignore_errors=True)
        os.makedirs(self.artefacts)
        self.tmp = tempfile.mkdtemp(prefix="orvandel-e2e-")
        self.procs = Processes()
        self.results = []
        self.skipped = []
        self.display = None
        self.recorder = None
        self.latencies = []

    # -- infrastructure ------------------------------------------------------

    def binary(self, app):
        found = []
        for config in ("Release", "RelWithDebInfo", "MinSizeRel", "Debug"):
            found += glob.glob(os.path.join(self.build_dir, "%s_artefacts" % app, config, "Standalone", app))
        return found[0] if found else None

    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool"] + list(args), env=self.base_env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise StepFailed("xdotool %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def start_display(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = self.procs.spawn("Xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                              "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                                     stdout=open(os.path.join(self.artefacts, "xvfb.log"), "wb"),
                                     stderr=subprocess.STDOUT, pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_fd], [], [], left)[0]:
                break
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            raise RuntimeError("Xvfb did not start (see xvfb.log)")
        self.display_name = ":" + number.decode().strip()
        self.display = x11.Display(self.display_name)
        self.display.intern_window_manager_atoms()

    def start_jack(self):
        # --sync: every cycle waits for every client, so a late cycle of ours
        # (a Python callback out of real-time scheduling) delays the dummy
        # driver instead of leaving a hole in the recording.
        self.jack_name = "orvandel-e2e-%d" % os.getpid()
        env = dict(os.environ, JACK_DEFAULT_SERVER=self.jack_name, JACK_NO_AUDIO_RESERVATION="1")
        self.jackd = self.procs.spawn("jackd", ["jackd", "--no-realtime", "--sync", "-n", self.jack_name, "-t", "2000",
                                                "-d", "dummy", "-r", str(RATE), "-p", str(PERIOD)],
                                      env=env, stdout=open(os.path.join(self.artefacts, "jackd.log"), "wb"),
                                      stderr=subprocess.STDOUT)
        os.environ["JACK_DEFAULT_SERVER"] = self.jack_name  # for our own client
        deadline = time.monotonic() + 15
        while True:
            r = subprocess.run(["jack_lsp"], env=env, capture_output=True, text=True, timeout=30)
            if r.returncode == 0 and "system:playback_1" in r.stdout:
                break
            if self.jackd.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("jackd did not start (see jackd.log)")
            time.sleep(0.1)
        self.recorder = jackclient.Recorder("e2e_rec")

    def setup(self):
        self.start_display()
        self.start_jack()
        self.base_env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.base_env.update(DISPLAY=self.display_name, JACK_DEFAULT_SERVER=self.jack_name,
                             JACK_NO_AUDIO_RESERVATION="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.alsa_cards = self.sound_cards_present()

    @staticmethod
    def sound_cards_present():
        try:
            with open("/proc/asound/cards") as f:
                return "no soundcards" not in f.read()
        except OSError:
            return False

    def new_home(self, label):
        home = os.path.join(self.tmp, label)
        os.makedirs(home)
        return home

    def seed_jack_if_needed(self, home, app):
        """With real sound cards present the wrapper would open ALSA; there,
        point it at JACK the way its own settings dialog would store it."""
        if self.alsa_cards:
            settings.write_wrapper_settings(home, app, settings.JACK_AUDIO_SETUP)
            return True
        return False

    def teardown(self):
        if self.display is not None:
            self.display.close()  # before Xvfb goes: Xlib exits the process on a lost server
            self.display = None
        for label, p in reversed(list(self.procs.children)):
            if label not in ("jackd", "Xvfb"):
                self.procs.stop(p)
        # Our recorder stays connected to the end (see jackclient); libjack
        # complains on stderr when its server goes, which says nothing here.
        saved, devnull = os.dup(2), os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 2)
        try:
            self.procs.stop_all()  # jackd, then Xvfb
            # Nothing to wait for: whatever libjack prints as its server goes
            # comes within this time, while the standard error is muted.
            time.sleep(0.2)
        finally:
            os.dup2(saved, 2)
            os.close(saved)
            os.close(devnull)
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- steps ---------------------------------------------------------------

    def screenshot_root(self, name):
        path = os.path.join(self.artefacts, name)
        subprocess.run(["import", "-window", "root", path], env=self.base_env, capture_output=True, timeout=30)
        return path

    def wait_until(self, condition, app=None, limit=WAIT_LIMIT_S):
        """Looks until `condition()` gives a true value, and returns that, or
        the last value once `limit` has passed, for the caller's checks to
        judge. With `app`, the pointer moves over its window between two
        looks (see App.nudge)."""
        deadline = time.monotonic() + limit
        n = 0
        while True:
            value = condition()
            if value or time.monotonic() > deadline:
                return value
            n += 1
            if app is not None:
                app.nudge(n)
            time.sleep(POLL_S)

    def note(self, text):
        """A line for the current step's report, kept even when it fails."""
        self._notes.append(text)

    def wanted(self, label):
        """E2E_ONLY=1,5,7a runs only those steps (steps 2 to 5 need step 1)."""
        only = os.environ.get("E2E_ONLY", "").strip()
        return not only or label.split()[0] in [x.strip() for x in only.split(",")]

    def step(self, label, fn):
        if not self.wanted(label):
            return None
        t0 = time.monotonic()
        self._notes = []
        try:
            detail = fn() or ""
            ok = True
        except StepSkipped as e:
            self.skipped.append(label)
            log("SKIP: %s (%.1f s)\n      %s" % (label, time.monotonic() - t0, e))
            return None
        except StepFailed as e:
            ok, detail = False, str(e)
        except Exception as e:  # a broken harness counts as a failure too
            ok, detail = False, "%s: %s\n%s" % (type(e).__name__, e, traceback.format_exc())
        took = time.monotonic() - t0
        self.results.append((label, ok))
        lines = self._notes + ([detail] if detail else [])
        body = "\n".join(lines)
        log("%s: %s (%.1f s)%s" % ("PASS" if ok else "FAIL", label, took,
                                    ("\n      " + body.replace("\n", "\n      ")) if body else ""))
        return ok

    # Helpers shared by the steps.

    def launch(self, name, home, tag, extra_env=None):
        binary = self.binary(name)
        check(binary is not None, "no %s binary under %s" % (name, self.build_dir))
        return App(self, name, binary, home, tag, extra_env).start()

    def check_window(self, app):
        """One window titled after the app; for a run without audio."""
        windows = app.wait_window()
        names = [app.window_name(w) for w in windows]
        check(len(windows) == 1 and names[0] == app.name, "%s opened the windows %s" % (app.name, names))
        app.window = windows[0]
        app.locate_editor()
        return "window %r (0x%x)" % (names[0], app.window)

    def check_started(self, app):
        """One window titled after the app, its output ports on the server
        within the limit; connects the recorder to them."""
        notes = []
        windows = app.wait_window()
        names = [app.window_name(w) for w in windows]
        check(len(windows) == 1, "%s opened %d windows: %s" % (app.name, len(windows), names))
        check(names[0] == app.name, "the window is titled %r, not %r" % (names[0], app.name))
        app.window = windows[0]
        took = app.wait_ports(START_LIMIT_S)
        notes.append("window %r (0x%x); output ports %s on the server %.2f s after launch"
                     % (names[0], app.window, ", ".join(app.ports), took))
        self.recorder.connect(app.ports[:2])
        x, y, w, h = app.geometry()
        ox, oy = app.locate_editor()
        notes.append("window %dx%d at %d,%d; editor at +%d,+%d inside it" % (w, h, x, y, ox, oy))
        check(w >= EDITOR_W and h >= EDITOR_H,
              "window %dx%d is smaller than the %dx%d editor" % (w, h, EDITOR_W, EDITOR_H))
        return notes

    def wait_for_debug_line(self, app, expected_count=1, timeout=5.0):
        deadline = time.monotonic() + timeout
        while True:
            out = app.stdout()
            n = out.count(DEBUG_LINE)
            if n >= expected_count or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        check(n == expected_count, "standard output holds the debug line %d times, expected %d; it reads %r"
              % (n, expected_count, out[:300]))
        return "debug line on stdout: %r" % DEBUG_LINE

    def wait_for_silence(self, quiet_s=0.3, timeout=8.0):
        """Waits until the app's output has been silent for `quiet_s`."""
        need = int(quiet_s * RATE / PERIOD) + 1
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            blocks = self.recorder.take(max(0, self.recorder.mark() - need))
            if len(blocks) >= need and all(jackclient.block_peak(c) < SILENCE for _f, c in blocks):
                return True
            time.sleep(0.1)
        return False

    def hit(self, app, pad, listen_s=1.2):
        """Presses a pad and returns what came out: latency and the recording.

        Timing method. Both ends are read on the JACK server's microsecond
        clock (jack_get_time, the clock that also paces the dummy driver):
          * the press: jack_get_time() just before XTestFakeButtonEvent and
            again once XSync has returned, i.e. once the X server has queued
            the press for the app. The earlier reading is the press time, so
            the bracket between the two (printed) can only lengthen the figure;
          * the sound: our recorder reads jack_get_time() first thing in its
            process callback. It is connected to the app's outputs, so JACK
            runs it after the app in every cycle: the block it receives was
            complete by then. The first block after the press whose peak
            reaches -60 dBFS is the first non-silent output block.
        latency = arrival of that block - press: an upper bound on the time
        from the press to the app's first sounding output. It covers X event
        delivery, the app's message thread (pad handler, keyboard state),
        waiting for the next audio cycle and rendering it, so it is quantised
        by the period (256 frames, 5.8 ms). (The server's estimate of the
        cycle's start, jack_frames_to_time, is not used: with the dummy driver
        out of real-time scheduling it wanders by more than a period.) The
        dummy driver's own playback latency to its virtual speakers (one more
        period) is not included."""
        check(app.alive(), "%s is not running" % app.name)
        silent = self.wait_for_silence()
        check(silent, "the output was not silent before pressing pad %d" % pad)
        start = self.recorder.mark()
        t_before, t_after = app.press(*PAD_POINT[pad])
        # The length of the recording, not a wait for the sound: the hit is
        # identified on this much of it.
        time.sleep(listen_s)
        first_index = max(0, start - 2)
        blocks = self.recorder.take(first_index)
        first = None
        for k, (frame, chans) in enumerate(blocks):
            if self.recorder.arrival_us(first_index + k) < t_before:
                continue  # reached us before the press: cannot carry it
            if jackclient.block_peak(chans) >= SILENCE:
                first = k
                break
        check(first is not None, "no sound within %.1f s of pressing pad %d" % (listen_s, pad))
        arrival = self.recorder.arrival_us(first_index + first)
        # The hit as one channel, up to the first cycle the recorder missed:
        # beyond a gap the recording no longer lines up with the sample.
        mono, expected = [], None
        for frame, chans in blocks[first:]:
            if expected is not None and frame != expected:
                break
            mono.extend((a + b) * 0.5 for a, b in zip(chans[0], chans[1]))
            expected = (frame + len(chans[0])) & 0xFFFFFFFF
        gaps = sum(1 for (f0, c0), (f1, _c1) in zip(blocks, blocks[1:])
                   if f1 != (f0 + len(c0[0])) & 0xFFFFFFFF)
        return {"latency_ms": (arrival - t_before) / 1000.0,
                "bracket_ms": (t_after - t_before) / 1000.0,
                "mono": mono, "gaps": gaps, "blocks": blocks,
                "peak": max(abs(v) for v in mono)}

    def reference_samples(self):
        if not hasattr(self, "_refs"):
            self._refs = {}
            for path in sorted(glob.glob(os.path.join(RESOURCES, "*.wav"))):
                try:
                    self._refs[os.path.basename(path)] = media.read_wav_mono(path)
                except Exception as e:
                    log("      (cannot read %s: %s)" % (path, e))
        return self._refs

    def identify(self, mono, expected_word):
        """Which embedded sample the hit is: the best correlating WAV of
        resources/, each read as the sampler plays it: at its own pitch and
        through the track sound's 10 ms attack, which runs at the sample's
        own rate."""
        refs = self.reference_samples()
        check(refs, "no sample WAV files in %s to compare the output with" % RESOURCES)
        scores = []
        for name, (rate, data) in refs.items():
            ratio = rate / float(RATE)
            played = data if rate == RATE else media.resample_linear(data, ratio, int(len(data) / ratio))
            played = media.attack(played, int(round(0.01 * rate)))
            c, _shift = media.best_correlation(mono, played)
            scores.append((c, name))
        scores.sort(reverse=True)
        best_c, best = scores[0]
        table = ", ".join("%s %.2f" % (n, c) for c, n in scores[:4])
        check(expected_word in best.lower() and best_c >= 0.8,
              "the hit matches %s best (%.2f), expected a %s sample; closest: %s"
              % (best, best_c, expected_word, table))
        return best, best_c, table

    def play_and_check(self, app, pad, word):
        """Presses a pad, prints the measured latency whatever else happens,
        then checks that it is in time and that it is the expected sample."""
        r = self.hit(app, pad)
        wav = os.path.join(self.artefacts, "%s-pad%d.wav" % (app.tag, pad))
        jackclient.write_wav(wav, r["blocks"], RATE)
        self.note("pad %d: first non-silent output block reached the recorder %.1f ms after the press "
                  "(press bracket %.1f ms; peak %.3f%s) [%s]"
                  % (pad, r["latency_ms"], r["bracket_ms"], r["peak"],
                     "; the recorder missed %d cycles" % r["gaps"] if r["gaps"] else "", os.path.basename(wav)))
        self.latencies.append((app.tag, pad, r["latency_ms"]))
        check(r["latency_ms"] <= LATENCY_LIMIT_MS,
              "pad %d: first sound %.1f ms after the press, limit %.0f ms"
              % (pad, r["latency_ms"], LATENCY_LIMIT_MS))
        best, c, table = self.identify(r["mono"], word)
        return r, "pad %d -> %s (correlation %.2f; next: %s)" % (pad, best, c, table)


def execute(run, run_steps, name="e2e", budget_s=None):
    """Sets the run up, runs its steps, always tears it down, and prints the
    closing count. Returns the exit status."""
    def on_signal(signum, _frame):
        raise SystemExit(128 + signum)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, on_signal)

    t0 = time.monotonic()
    try:
        try:
            run.setup()
        except Exception as e:
            log("FAIL: set-up (Xvfb, jackd, recorder): %s" % e)
            run.results.append(("set-up", False))
        else:
            run_steps()
    except (SystemExit, KeyboardInterrupt) as e:
        log("FAIL: interrupted (%s); stopping everything the run started" % e)
        run.results.append(("interrupted", False))
    finally:
        run.teardown()
    took = time.monotonic() - t0
    if budget_s is not None and took > budget_s:
        log("FAIL: the run took %.0f s, over its %.0f s budget" % (took, budget_s))
        run.results.append(("budget", False))
    passed = sum(1 for _l, ok in run.results if ok)
    failed = len(run.results) - passed
    log("%s: artefacts in %s; took %.0f s" % (name, run.artefacts, took))
    log("%s: %d passed, %d failed%s" % (name, passed, failed,
                                         ", %d skipped" % len(run.skipped) if run.skipped else ""))
    return 0 if failed == 0 and passed > 0 else 1


def main(argv):
    if len(argv) != 2:
        print("usage: e2e.py <build-dir>", file=sys.stderr)
        return 2
    import steps  # noqa: E402  (kept apart: the steps read like the checklist)

    run = Run(argv[1])
    return execute(run, lambda: steps.run_all(run), budget_s=BUDGET_S)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
