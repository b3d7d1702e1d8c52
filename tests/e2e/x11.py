"""The few X11 calls the end-to-end run makes itself, through ctypes.

xdotool covers window search and typing; these calls are done here instead
because the run needs what xdotool cannot give:
  * a mouse press whose moment is known to within a millisecond, taken on the
    same clock as the audio server (the caller passes that clock in);
  * a real close request (the ICCCM WM_DELETE_WINDOW client message, what a
    window manager sends when the user clicks the close box); `xdotool
    windowclose` destroys the window instead, which no app can handle as a quit;
  * interning the window-manager atoms on a bare Xvfb, as any window manager
    would, so that the app can announce WM_DELETE_WINDOW at all;
  * hearing an app ask the window manager to bring its window forward;
  * keeping the windows' WM_STATE as a window manager does.
"""

import ctypes
import ctypes.util
import select
import threading
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

_Display = ctypes.c_void_p
_Window = ctypes.c_ulong
_Atom = ctypes.c_ulong

_x11.XOpenDisplay.restype = _Display
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [_Display]
_x11.XInternAtom.restype = _Atom
_x11.XInternAtom.argtypes = [_Display, ctypes.c_char_p, ctypes.c_int]
_x11.XDefaultScreen.argtypes = [_Display]
_x11.XFlush.argtypes = [_Display]
_x11.XSync.argtypes = [_Display, ctypes.c_int]
_x11.XSendEvent.argtypes = [_Display, _Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XSendEvent.restype = ctypes.c_int
_x11.XRootWindow.restype = _Window
_x11.XRootWindow.argtypes = [_Display, ctypes.c_int]
_x11.XSelectInput.argtypes = [_Display, _Window, ctypes.c_long]
_x11.XPending.argtypes = [_Display]
_x11.XNextEvent.argtypes = [_Display, ctypes.c_void_p]
_x11.XConnectionNumber.argtypes = [_Display]
_x11.XChangeProperty.argtypes = [_Display, _Window, _Atom, _Atom, ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                                 ctypes.c_int]
_xtst.XTestFakeMotionEvent.argtypes = [_Display, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [_Display, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

_CLIENT_MESSAGE = 33
_UNMAP_NOTIFY = 18
_MAP_NOTIFY = 19
_PROP_MODE_REPLACE = 0
_WITHDRAWN_STATE, _NORMAL_STATE = 0, 1
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _ClientMessageData(ctypes.Union):
    _fields_ = [("b", ctypes.c_char * 20), ("s", ctypes.c_short * 10), ("l", ctypes.c_long * 5)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", _Display),
                ("window", _Window),
                ("message_type", _Atom),
                ("format", ctypes.c_int),
                ("data", _ClientMessageData)]


class _XMapEvent(ctypes.Structure):
    """XMapEvent and XUnmapEvent alike: the last field is override_redirect
    in one, from_configure in the other."""
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", _Display),
                ("event", _Window),
                ("window", _Window),
                ("last", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int),
                ("display", _Display),
                ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte),
                ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, _Display, ctypes.POINTER(_XErrorEvent))
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]


# What a window manager has interned before any client starts. JUCE looks these
# up with only_if_exists, so on a bare X server it would not advertise
# WM_DELETE_WINDOW and could not be asked to close.
WM_ATOMS = ("WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
            "WM_STATE", "WM_CHANGE_STATE", "_NET_WM_NAME", "_NET_WM_PID")


class Display:
    def __init__(self, name):
        self.name = name
        self.dpy = _x11.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open X display " + name)
        self.screen = _x11.XDefaultScreen(self.dpy)

    def close(self):
        if self.dpy:
            _x11.XCloseDisplay(self.dpy)
            self.dpy = None

    def intern_window_manager_atoms(self):
        for atom in WM_ATOMS:
            _x11.XInternAtom(self.dpy, atom.encode(), 0)
        _x11.XSync(self.dpy, 0)

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self.dpy, self.screen, int(x), int(y), 0)
        _x11.XSync(self.dpy, 0)

    def button(self, down, clock=time.monotonic):
        """Presses or releases button 1; returns (clock before, clock after) the
        server has taken the event (XSync waits for the server's reply, so the
        event is in the app's queue by the second reading)."""
        before = clock()
        _xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        _x11.XSync(self.dpy, 0)
        return before, clock()

    # The pauses in a click and a drag are the pace of a hand on the mouse, not
    # waits for the app: X hands the app its events in the order they were
    # made, whenever it reads them.

    def click(self, x, y, hold=0.05, clock=time.monotonic):
        self.move(x, y)
        time.sleep(0.05)
        stamps = self.button(True, clock)
        time.sleep(hold)
        self.button(False, clock)
        return stamps

    def drag(self, x0, y0, x1, y1, steps=20, step_time=0.015):
        self.move(x0, y0)
        time.sleep(0.1)
        self.button(True)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
            time.sleep(step_time)
        time.sleep(0.1)
        self.button(False)

    def request_close(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does for the close box."""
        ev = _XEvent()
        ev.xclient.type = _CLIENT_MESSAGE
        ev.xclient.window = window
        ev.xclient.message_type = _x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data.l[0] = _x11.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data.l[1] = 0  # CurrentTime
        ok = _x11.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        _x11.XSync(self.dpy, 0)
        return ok != 0


class ActivationRequests:
    """Hears, as a window manager would, the requests that ask it to bring a
    window forward: the EWMH _NET_ACTIVE_WINDOW client message, sent to the
    root window. The run's display has no window manager, so nothing obeys
    them; asking is all an app can do. A connection of its own, so that the
    root window's events never reach the one that presses and moves."""

    def __init__(self, name):
        self.dpy = _x11.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open X display " + name)
        self.atom = _x11.XInternAtom(self.dpy, b"_NET_ACTIVE_WINDOW", 0)
        _x11.XSelectInput(self.dpy, _x11.XRootWindow(self.dpy, _x11.XDefaultScreen(self.dpy)),
                          _SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XSync(self.dpy, 0)

    def windows(self):
        """The windows asked for since the last call, oldest first."""
        _x11.XSync(self.dpy, 0)
        asked, ev = [], _XEvent()
        while _x11.XPending(self.dpy):
            _x11.XNextEvent(self.dpy, ctypes.byref(ev))
            if ev.xclient.type == _CLIENT_MESSAGE and ev.xclient.message_type == self.atom:
                asked.append(ev.xclient.window)
        return asked

    def close(self):
        if self.dpy:
            _x11.XCloseDisplay(self.dpy)
            self.dpy = None


class WindowStates:
    """Keeps each top-level window's WM_STATE as a window manager does
    (ICCCM 4.1.3.1): Normal once it is mapped, Withdrawn once it is unmapped.
    Wine's X11 driver, before it hides or destroys a window, waits up to 2 s
    for the window manager to have taken the window as Normal; a Windows
    program has more windows than it shows (JUCE draws its window's shadow in
    four more), so on a display without a window manager every close of a
    Windows program waits 2 s a window, which no desktop does. A connection
    and a thread of its own; a window gone before its state is written is
    none of its business."""

    def __init__(self, name):
        self.dpy = _x11.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open X display " + name)
        self.wm_state = _x11.XInternAtom(self.dpy, b"WM_STATE", 0)
        _quiet_displays.add(self.dpy)
        _install_error_handler()
        _x11.XSelectInput(self.dpy, _x11.XRootWindow(self.dpy, _x11.XDefaultScreen(self.dpy)),
                          _SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XSync(self.dpy, 0)
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._serve, name="window-states", daemon=True)
        self._thread.start()

    def _serve(self):
        fd = _x11.XConnectionNumber(self.dpy)
        ev = _XEvent()
        while not self._stop.is_set():
            while _x11.XPending(self.dpy):
                _x11.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.xmap.type == _MAP_NOTIFY and not ev.xmap.last:  # not override-redirect
                    self._set(ev.xmap.window, _NORMAL_STATE)
                elif ev.xmap.type == _UNMAP_NOTIFY:
                    self._set(ev.xmap.window, _WITHDRAWN_STATE)
            _x11.XFlush(self.dpy)
            select.select([fd], [], [], 0.1)

    def _set(self, window, state):
        value = (ctypes.c_long * 2)(state, 0)  # the state, no icon window
        _x11.XChangeProperty(self.dpy, window, self.wm_state, self.wm_state, 32, _PROP_MODE_REPLACE, value, 2)

    def close(self):
        if self.dpy:
            self._stop.set()
            self._thread.join(5)
            _x11.XCloseDisplay(self.dpy)
            _quiet_displays.discard(self.dpy)
            self.dpy = None


# Xlib's error handler is one for the whole process, and by default it ends
# the process. Errors on the connections listed here are ignored; any other
# goes on to the handler that was there before.
_quiet_displays = set()
_previous_handler = None
_handler = None


def _on_error(dpy, error):
    if dpy in _quiet_displays:
        return 0
    return ctypes.cast(_previous_handler, _ERROR_HANDLER)(dpy, error) if _previous_handler else 0


def _install_error_handler():
    global _previous_handler, _handler
    if _handler is None:
        _handler = _ERROR_HANDLER(_on_error)
        _previous_handler = _x11.XSetErrorHandler(_handler)
