#!/usr/bin/env python3
"""What a second local account tries against the app, run as that account.

    other_account.py hold-old-name NAME answer
        binds NAME in the abstract socket namespace, where earlier versions
        kept their claim, and answers "came forward" to whoever connects;
    other_account.py hold-old-name NAME fill
        binds NAME and fills its queue with connections it never accepts;
    other_account.py probe FOLDER
        tries to open, lock, connect to and remove everything in FOLDER and to
        make a file there; prints one JSON object: what it tried and what
        came of it.

The first two print "ready" once the name is theirs and then hold it until
they are ended."""

import errno
import fcntl
import json
import os
import socket
import struct
import sys
import time

CAME_FORWARD = b"F"
F_OFD_SETLK = 37  # Linux


def hold_old_name(name, mode):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(b"\0" + name.encode())
    server.listen(0 if mode == "fill" else 8)
    held = []
    if mode == "fill":
        # Connections of our own until the queue takes no more: a blocking
        # connect() to the name then waits for ever.
        while True:
            c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            c.setblocking(False)
            try:
                c.connect(b"\0" + name.encode())
            except (BlockingIOError, OSError):
                c.close()
                break
            held.append(c)
    print("ready", flush=True)
    if mode == "fill":
        while True:
            time.sleep(60)
    while True:
        c, _ = server.accept()
        try:
            c.sendall(CAME_FORWARD)
        except OSError:
            pass
        c.close()


def attempt(fn):
    try:
        fn()
        return "done"
    except OSError as e:
        return errno.errorcode.get(e.errno, str(e.errno))


def probe(folder):
    tried = {}
    try:
        names = sorted(os.listdir(folder))
    except OSError as e:
        return {"list": errno.errorcode.get(e.errno, str(e.errno))}
    tried["list"] = "done"
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            continue
        for how, flags in (("open for writing", os.O_RDWR), ("open for reading", os.O_RDONLY)):
            def lock(flags=flags):
                fd = os.open(path, flags | os.O_NONBLOCK | os.O_NOFOLLOW)
                try:
                    # An open file description's lock, the kind the app takes
                    # (a reader's lock would keep its lock out as well), and
                    # flock.
                    kind = fcntl.F_WRLCK if flags == os.O_RDWR else fcntl.F_RDLCK
                    fcntl.fcntl(fd, F_OFD_SETLK, struct.pack("hhqqi", kind, 0, 0, 0, 0))
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                finally:
                    os.close(fd)
            tried["%s: %s and lock" % (name, how)] = attempt(lock)
        if name.endswith(".socket") or os.path.exists(path) and (os.stat(path).st_mode & 0o170000) == 0o140000:
            def connect():
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.settimeout(2)
                try:
                    s.connect(path)
                finally:
                    s.close()
            tried["%s: connect" % name] = attempt(connect)
        tried["%s: remove" % name] = attempt(lambda: os.unlink(path))
    made = os.path.join(folder, "made-by-another-account")
    tried["make a file"] = attempt(lambda: os.close(os.open(made, os.O_CREAT | os.O_WRONLY, 0o644)))
    return tried


def main(argv):
    if len(argv) == 4 and argv[1] == "hold-old-name" and argv[3] in ("answer", "fill"):
        hold_old_name(argv[2], argv[3])
        return 0
    if len(argv) == 3 and argv[1] == "probe":
        print(json.dumps(probe(argv[2])), flush=True)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
