"""What the end-to-end steps share: the app's geometry and limits, and the
little helpers for asserting."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(REPO, "resources")

EDITOR_W, EDITOR_H = 850, 638
RATE, PERIOD = 44100, 256
DEBUG_LINE = "abre pela primeira vezzzzzzzzzzzz linha 373"
KIT_NAME = "E2E Kit"

# Editor coordinates (x, y, w, h) of what the run touches or looks at.
# Pads 1, 5 and 13 lie at 351,331 124x94, 210,457 49x49 and 453,275 148x41;
# these points are inside them and outside every higher-numbered pad, which
# would take the press where pads overlap.
PAD_POINT = {1: (413, 378), 5: (234, 481), 13: (527, 295)}
TRACK_NUMBER_LABEL = (279, 30, 40, 40)
MASTER_KNOB = (206, 11, 65, 65)
INSTRUMENT_BUTTON = (440, 11, 100, 30)
KIT_NAME_LABEL = (361, 128, 150, 40)
SAVE_KIT_BUTTON = (735, 230, 70, 20)      # "Save Kit", then "Save" in the same place
KIT_NAME_EDITOR = (578, 195, 100, 20)
USER_KIT_BUTTON = (735, 160, 70, 20)
NOTICE_BANNER = (6, 600, 838, 36)          # shown only when the user must be told something
# Two neighbouring points of bare picture, where a moving pointer changes nothing.
QUIET_POINT = [(60, 150), (62, 152)]
STRIP_REGIONS = {
    "volume fader": (355, 15, 15, 60),
    "pitch knob": (380, 35, 50, 50),
    "pan knob": (430, 35, 50, 50),
    "reverb knob": (490, 35, 50, 50),
    "instrument button": INSTRUMENT_BUTTON,
    "track number": TRACK_NUMBER_LABEL,
}
# Corners of the view that no control covers: there the window must show the
# picture itself.
PICTURE_LANDMARKS = [(2, 2, 24, 24), (60, 150, 24, 24), (600, 180, 24, 24), (40, 590, 24, 24),
                     (560, 600, 24, 24), (824, 612, 24, 24)]
WINDOW_BACKGROUND = "#323e44"  # JUCE's default window colour, behind transparent picture parts

START_LIMIT_S = 10.0      # "within a few seconds"
BUDGET_S = 300.0          # the whole run, on two cores
LATENCY_LIMIT_MS = 100.0
SILENCE = 1e-3            # -60 dBFS: below this a block counts as silent


def log(msg):
    print(msg, flush=True)


class StepFailed(Exception):
    pass


def check(cond, msg):
    if not cond:
        raise StepFailed(msg)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2
