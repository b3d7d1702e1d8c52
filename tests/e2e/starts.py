"""Starts and quits: one running copy per account, which no other account,
sandbox or stuck copy can take or block, and the signals that end a session
quitting the way the close button does."""

import json
import os
import pwd
import select
import signal
import subprocess
import sys
import time

import media
import settings
import steps
import x11
from common import MASTER_KNOB, StepSkipped, centre, check
from e2e import App
from steps import ALREADY_RUNNING_TITLE, DEFAULT_LEVEL, KNOB_DRAG_PX, NO_JACK, editor_region, wait_exit

HERE = os.path.dirname(os.path.abspath(__file__))
OTHER_ACCOUNT = "orvandel-e2e-other"
MESSAGE_LIMIT_S = 5.0   # a start that gives way says so within this
STUCK_STARTS = 12       # more than the queue of the earlier claim's socket held
STARTS_AT_ONCE = 4


class PrefixedApp(App):
    """The app started through another program (unshare, say), which then
    becomes the app: the pid stays the app's own."""

    def __init__(self, run, name, home, tag, prefix, extra_env=None):
        super().__init__(run, name, run.binary(name), home, tag, extra_env)
        self.prefix = list(prefix)

    def command(self):
        return self.prefix + super().command()


def turn_knob(run, app):
    sx, sy = app.screen(*centre(MASTER_KNOB))
    run.display.drag(sx, sy, sx, sy + KNOB_DRAG_PX)


def level_in_wrapper_file(home):
    _props, state = settings.read_wrapper_state(home, "Orvandel")
    return state.param("level")


def gave_way(run, first, second, watcher):
    """A start that found `first` running: it ended by itself with status 0,
    built no processor and asked for the first window; returns a note."""
    rc = wait_exit(run, second, 20.0)
    check(rc == 0, "%s exited with status %s" % (second.tag, rc))
    check(steps.DEBUG_LINE not in second.stdout(), "%s built a processor" % second.tag)
    asked = watcher.windows()
    check(first.window in asked, "%s did not ask for the first window (requests for %s)"
          % (second.tag, ["0x%x" % w for w in asked]))
    check(first.alive(), "the first copy ended")
    return "%s opened no window, asked for the first one (0x%x) and ended with status 0" % (second.tag, first.window)


# ----------------------------------------------------------------------------
# Signals


SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGINT", signal.SIGINT), ("SIGHUP", signal.SIGHUP)]


def step_signals(run, s):
    notes = []
    for name, sig in SIGNALS:
        home = run.new_home("signal-" + name.lower())
        app = run.launch("Orvandel", home, "orvandel-" + name.lower(), NO_JACK)
        try:
            run.check_window(app)
            _p, before = app.screenshot("before-turn")
            turn_knob(run, app)
            # The signal comes as soon as the window shows the turn, well
            # before the timed save's next round as a rule.
            app.screenshot("turned", steps.changed_from(app, MASTER_KNOB, before, 10))
            # The file every two seconds may or may not have caught the turn
            # yet: said, so that a pass is read for what it shows.
            try:
                held = level_in_wrapper_file(home)
            except Exception:
                held = None
            already = held is not None and held < DEFAULT_LEVEL - 0.1
            os.kill(app.proc.pid, sig)
            rc = wait_exit(run, app, 20.0)
            check(rc == 0, "after %s the app exited with status %s" % (name, rc))
        finally:
            app.stop()
        level = level_in_wrapper_file(home)
        check(level is not None and level < DEFAULT_LEVEL - 0.1,
              "the master volume turned just before %s was not kept: %s" % (name, level))
        notes.append("%s right after a knob turn: exit status 0, level %.2f in the wrapper's file%s"
                     % (name, level, " (already written by the timed save)" if already else
                        " (the timed save had not written it yet)"))
        if sig != signal.SIGTERM:
            continue
        again = run.launch("Orvandel", home, "orvandel-%s-restart" % name.lower(), NO_JACK)
        try:
            run.check_window(again)
            _p, after = again.screenshot("restarted")
            moved = media.changed_pixels(editor_region(app, before, MASTER_KNOB),
                                         editor_region(again, after, MASTER_KNOB))
            check(moved >= 12, "after the restart the master knob shows its default (%d pixels differ)" % moved)
            notes.append("restarted: the master knob is where it was turned (%d pixels differ from its default)"
                         % moved)
            rc = again.quit()
            check(rc == 0, "exited with status %s after the close request" % rc)
        finally:
            again.stop()
    return "\n".join(notes)


def step_signal_unwritable(run, s):
    return steps.step_unwritable_at_quit(run, s, label="sigterm-unwritable",
                                         ask_to_quit=lambda app: os.kill(app.proc.pid, signal.SIGTERM),
                                         asked="SIGTERM sent")


# ----------------------------------------------------------------------------
# Another account


def old_claim_name(home, uid):
    """The abstract socket name under which earlier versions claimed the app:
    the app's name, JUCE's 64-bit hash of the wrapper file's real path, and
    the user id. Every account can read it in /proc/net/unix."""
    path = os.path.realpath(os.path.join(home, ".config", "Orvandel.settings"))
    h = 0
    for c in path:
        h = (h * 101 + ord(c)) & 0xFFFFFFFFFFFFFFFF
    return ("Orvandel-%x.%d" % (h, uid))[:107]


def other_account():
    """The uid and gid of a second local account, made when missing."""
    try:
        pw = pwd.getpwnam(OTHER_ACCOUNT)
    except KeyError:
        if os.geteuid() != 0:
            raise StepSkipped("no account %r, and only root can add one" % OTHER_ACCOUNT)
        r = subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                            OTHER_ACCOUNT], capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise StepSkipped("useradd %s failed: %s" % (OTHER_ACCOUNT, r.stderr.strip()))
        pw = pwd.getpwnam(OTHER_ACCOUNT)
    if os.geteuid() != 0:
        raise StepSkipped("only root can act as the account %r" % OTHER_ACCOUNT)
    return pw.pw_uid, pw.pw_gid


def as_other(uid, gid, *args):
    return ["setpriv", "--reuid", str(uid), "--regid", str(gid), "--clear-groups", "--",
            sys.executable, os.path.join(HERE, "other_account.py")] + list(args)


def start_holder(run, uid, gid, name, mode):
    log_path = os.path.join(run.artefacts, "other-account-%s.stderr.txt" % mode)
    p = run.procs.spawn("other-account-" + mode, as_other(uid, gid, "hold-old-name", name, mode),
                        stdout=subprocess.PIPE, stderr=open(log_path, "wb"))
    ready = select.select([p.stdout], [], [], 20.0)[0] and p.stdout.readline().strip() == b"ready"
    check(ready, "the other account could not bind the old name (see %s)" % os.path.basename(log_path))
    return p


def step_other_account(run, s):
    uid, gid = other_account()
    notes = []
    home = run.new_home("other-account")
    # A home as Debian makes it, which any account may look into, inside the
    # run's folder, which it may pass through.
    tmp_mode = os.stat(run.tmp).st_mode & 0o7777
    os.chmod(run.tmp, 0o711)
    os.chmod(home, 0o755)
    name = old_claim_name(home, os.getuid())
    try:
        for mode, what in (("answer", "answers \"came forward\" to every start"),
                           ("fill", "fills its queue and never accepts")):
            holder = start_holder(run, uid, gid, name, mode)
            app = run.launch("Orvandel", home, "orvandel-other-" + mode, NO_JACK)
            try:
                notes.append("account %s (uid %d) holds the old claim name @%s and %s; the app: %s"
                             % (OTHER_ACCOUNT, uid, name, what, run.check_window(app)))
                if mode == "answer":
                    notes += probe_claim(run, uid, gid, app, home)
                rc = app.quit()
                check(rc == 0, "exited with status %s after the close request" % rc)
            finally:
                app.stop()
                run.procs.stop(holder)
    finally:
        os.chmod(run.tmp, tmp_mode)
    return "\n".join(notes)


def probe_claim(run, uid, gid, app, home):
    """The other account tries everything in the settings folder; then a
    second start of the user still finds the first copy."""
    config = os.path.join(home, ".config")
    r = subprocess.run(as_other(uid, gid, "probe", config), capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, "the probe failed: %s" % r.stderr.strip())
    tried = json.loads(r.stdout)
    done = sorted(k for k, v in tried.items() if v == "done" and k != "list")
    check(not done, "the other account could: %s" % ", ".join(done))
    check(app.alive(), "the app ended while the other account tried its files")
    notes = ["in %s the other account tried: %s; none of it could be done"
             % (config, "; ".join("%s (%s)" % kv for kv in sorted(tried.items())))]
    watcher = x11.ActivationRequests(run.display_name)
    try:
        second = run.launch("Orvandel", home, "orvandel-other-second", NO_JACK)
        notes.append("then a second start of the user: " + gave_way(run, app, second, watcher))
    finally:
        watcher.close()
    return notes


# ----------------------------------------------------------------------------
# A stuck first copy


def already_running_window(run, app):
    ids = run.xdotool("search", "--onlyvisible", "--pid", str(app.proc.pid), check=False)
    names = [app.window_name(w) for w in ids.split()]
    check(all(n == ALREADY_RUNNING_TITLE for n in names), "%s shows the windows %r" % (app.tag, names))
    return bool(names)


def step_stuck_first(run, s):
    home = run.new_home("stuck")
    first = run.launch("Orvandel", home, "orvandel-stuck-first", NO_JACK)
    told, stopped, others = [], False, []
    try:
        note = run.check_window(first)
        os.kill(first.proc.pid, signal.SIGSTOP)
        stopped = True
        # A few at a time, each left showing its message (nobody answers it)
        # while the next ones start.
        for wave in range(0, STUCK_STARTS, STARTS_AT_ONCE):
            batch = [run.launch("Orvandel", home, "orvandel-stuck-%02d" % (wave + k + 1), NO_JACK)
                     for k in range(min(STARTS_AT_ONCE, STUCK_STARTS - wave))]
            others += batch
            waiting = list(batch)
            deadline = time.monotonic() + 60.0  # only a hang runs into this
            while waiting and time.monotonic() < deadline:
                for app in list(waiting):
                    check(app.alive(), "%s exited (status %s) without a message" % (app.tag, app.proc.poll()))
                    if already_running_window(run, app):
                        told.append((app.tag, time.monotonic() - app.started))
                        waiting.remove(app)
                time.sleep(0.05)
            check(not waiting, "no message within 60 s from %s" % ", ".join(a.tag for a in waiting))
        slow = [(tag, t) for tag, t in told if t > MESSAGE_LIMIT_S]
        times = ", ".join("%.1f" % t for _tag, t in told)
        check(not slow, "later than %.0f s: %s (all: %s s)" % (MESSAGE_LIMIT_S, slow, times))
        check(first.alive(), "the stopped first copy ended")
        # Ended as a session would end them: each quits by itself.
        for app in others:
            os.kill(app.proc.pid, signal.SIGTERM)
        statuses = [wait_exit(run, app, 20.0) for app in others]
        check(all(rc == 0 for rc in statuses), "after SIGTERM the starts that gave way exited with %s" % statuses)
        os.kill(first.proc.pid, signal.SIGCONT)
        stopped = False
        rc = first.quit()
        check(rc == 0, "the first copy exited with status %s after SIGCONT and a close request" % rc)
        return ("first copy: %s, then stopped with SIGSTOP\n%d further starts, %d at a time, each left open: "
                "each showed %r, after %s s (slowest %.1f s)\nSIGTERM ended each with status 0; the first copy, "
                "continued, quit on a close request"
                % (note, STUCK_STARTS, STARTS_AT_ONCE, ALREADY_RUNNING_TITLE, times, max(t for _tag, t in told)))
    finally:
        if stopped and first.alive():
            os.kill(first.proc.pid, signal.SIGCONT)
        for app in [first] + others:
            app.stop()


# ----------------------------------------------------------------------------
# Starts the network namespace or the home does not separate


def unshare_refused():
    """Why `unshare -n` cannot run here, or None when it can."""
    try:
        r = subprocess.run(["unshare", "-n", "true"], capture_output=True, text=True, timeout=30)
    except OSError as e:
        return "unshare cannot be run: %s" % e
    return None if r.returncode == 0 else "unshare -n refused: %s" % r.stderr.strip()


def step_sandboxed_second(run, s):
    refused = unshare_refused()
    if refused:
        raise StepSkipped(refused)
    home = run.new_home("sandboxed")
    first = run.launch("Orvandel", home, "orvandel-outside", NO_JACK)
    watcher, second = None, None
    try:
        notes = ["first copy: " + run.check_window(first)]
        watcher = x11.ActivationRequests(run.display_name)
        second = PrefixedApp(run, "Orvandel", home, "orvandel-unshare-n", ["unshare", "-n"], NO_JACK).start()
        notes.append("a second start inside unshare -n (a network namespace of its own): "
                     + gave_way(run, first, second, watcher))
        rc = first.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        return "\n".join(notes)
    finally:
        if watcher is not None:
            watcher.close()
        for app in (first, second):
            if app is not None:
                app.stop()


def step_shared_config_home(run, s):
    config = run.new_home("shared-config")
    homes = [run.new_home("config-user-%d" % k) for k in (1, 2)]
    env = dict(NO_JACK, XDG_CONFIG_HOME=config)
    first = run.launch("Tessivox", homes[0], "tessivox-home1", env)
    watcher, second = None, None
    try:
        notes = ["Tessivox with HOME %s and XDG_CONFIG_HOME %s: %s"
                 % (os.path.basename(homes[0]), os.path.basename(config), run.check_window(first))]
        watcher = x11.ActivationRequests(run.display_name)
        second = run.launch("Tessivox", homes[1], "tessivox-home2", env)
        notes.append("the same with the other HOME %s: %s"
                     % (os.path.basename(homes[1]), gave_way(run, first, second, watcher)))
        rc = first.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        return "\n".join(notes)
    finally:
        if watcher is not None:
            watcher.close()
        for app in (first, second):
            if app is not None:
                app.stop()


def step_no_lock(run, s):
    home = run.new_home("no-lock")
    # A folder where the lock file belongs: no lock can be made, though the
    # settings file could be written.
    os.makedirs(os.path.join(home, ".config", "Orvandel.settings.lock"))
    app = run.launch("Orvandel", home, "orvandel-no-lock", NO_JACK)
    try:
        notes = [run.check_window(app)]
        notes.append(steps.expect_banner(run, app, steps.load_picture(s), "start"))
        rc = app.quit()
        check(rc == 0, "exited with status %s after the close request" % rc)
        return "\n".join(notes)
    finally:
        app.stop()


def run_all(run, s):
    run.step("13 Signals: SIGTERM, SIGINT or SIGHUP right after a knob turn quits with status 0 and keeps the "
             "turn; after SIGTERM a restart shows it", lambda: step_signals(run, s))
    run.step("13b SIGTERM with the wrapper's file unwritable: the window says so before it goes, as for the "
             "close button", lambda: step_signal_unwritable(run, s))
    run.step("14 Another account holding the old claim name (answering \"came forward\", or with a full "
             "queue) keeps nothing from starting, and can take nothing in the settings folder",
             lambda: step_other_account(run, s))
    run.step("15 A stopped first copy: %d further starts each say it is already running within %.0f s"
             % (STUCK_STARTS, MESSAGE_LIMIT_S), lambda: step_stuck_first(run, s))
    run.step("16 A second start inside unshare -n opens no second window",
             lambda: step_sandboxed_second(run, s))
    run.step("16b Tessivox in two homes with one XDG_CONFIG_HOME: the second start opens no window",
             lambda: step_shared_config_home(run, s))
    run.step("16c No lock to be had (a folder where the lock file belongs): the app starts all the same and "
             "says that it cannot make sure it runs only once", lambda: step_no_lock(run, s))
