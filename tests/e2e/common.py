"""What the end-to-end steps share: the app's geometry (read from the layout
file run.sh writes), its limits, and the little helpers for asserting."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(REPO, "resources")

KIT_NAME = "E2E Kit"
RATE, PERIOD = 44100, 256


def _load_layout():
    """The editor's layout and the engine's debug lines, as the app's own
    sources give them: run.sh has the resource generator write them out."""
    path = os.environ.get("ORVANDEL_E2E_LAYOUT")
    if not path or not os.path.isfile(path):
        raise SystemExit("e2e: no layout file (ORVANDEL_E2E_LAYOUT=%r); start the run with tests/e2e/run.sh" % path)
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _box(values):
    x, y, w, h = values
    return (x, y, w, h)


LAYOUT = _load_layout()

EDITOR_W, EDITOR_H = LAYOUT["window"]["width"], LAYOUT["window"]["height"]
DEBUG_LINE = LAYOUT["debugLines"]["processorBuilt"]
STATE_WITHOUT_NOTES_LINE = LAYOUT["debugLines"]["stateWithoutNotes"]

# Editor coordinates (x, y, w, h) of what the run touches or looks at. Each
# pad's press point lies inside its drawn shape and outside every
# higher-numbered pad, which would take the press where pads overlap.
PAD_POINT = {pad["track"]: tuple(pad["press"]) for pad in LAYOUT["pads"]}
TRACK_NUMBER_LABEL = _box(LAYOUT["captions"]["trackNumber"])
MASTER_KNOB = _box(LAYOUT["masterKnob"])
INSTRUMENT_BUTTON = _box(LAYOUT["strip"]["instrumentButton"])
KIT_NAME_LABEL = _box(LAYOUT["kitNameLabel"])
SAVE_KIT_BUTTON = _box(LAYOUT["kitButtons"]["saveKit"])  # "Save Kit", then "Save" in the same place
KIT_NAME_EDITOR = _box(LAYOUT["kitNameEditor"])
USER_KIT_BUTTON = _box(LAYOUT["kitButtons"]["userKit"])
NOTICE_BANNER = _box(LAYOUT["noticeBanner"])  # shown only when the user must be told something
NOTICE_DISMISS_BUTTON = _box(LAYOUT["noticeDismissButton"])
# Two neighbouring points of bare picture, where a moving pointer changes nothing.
QUIET_POINT = [(60, 150), (62, 152)]
STRIP_REGIONS = {
    "volume fader": _box(LAYOUT["strip"]["volume"]),
    "pitch knob": _box(LAYOUT["strip"]["pitch"]),
    "pan knob": _box(LAYOUT["strip"]["pan"]),
    "reverb knob": _box(LAYOUT["strip"]["reverb"]),
    "instrument button": INSTRUMENT_BUTTON,
    "track number": TRACK_NUMBER_LABEL,
}
# Corners of the view that no control covers: there the window must show the
# picture itself.
PICTURE_LANDMARKS = [(2, 2, 24, 24), (60, 150, 24, 24), (600, 180, 24, 24), (40, 590, 24, 24),
                     (560, 600, 24, 24), (824, 612, 24, 24)]
WINDOW_BACKGROUND = "#323e44"  # JUCE's default window colour, behind transparent picture parts

START_LIMIT_S = 10.0      # "within a few seconds"
# The run waits for what it looks for (a picture, a window, a file), never a
# fixed time: a wait that takes this long means the app hangs, not that the
# machine is slow.
WAIT_LIMIT_S = 30.0
POLL_S = 0.1              # between two looks while waiting
BUDGET_S = 300.0          # the whole run, on two cores
LATENCY_LIMIT_MS = 100.0
SILENCE = 1e-3            # -60 dBFS: below this a block counts as silent


def log(msg):
    print(msg, flush=True)


class StepFailed(Exception):
    pass


class StepSkipped(Exception):
    """The machine cannot do what the step needs (the message says what and
    why); counted apart, neither passed nor failed."""


def check(cond, msg):
    if not cond:
        raise StepFailed(msg)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2
