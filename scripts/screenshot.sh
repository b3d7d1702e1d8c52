#!/usr/bin/env bash
# Takes a screenshot of the app's window on a virtual X display. Builds nothing.
#   scripts/screenshot.sh [path-to-app] [output.png]
# Defaults: build/Orvandel_artefacts/Release/Standalone/Orvandel and
# build/artefacts/orvandel-window.png. Installs xvfb, xdotool and imagemagick
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

app="${1:-build/Orvandel_artefacts/Release/Standalone/Orvandel}"
output="${2:-build/artefacts/orvandel-window.png}"
window_name="$(basename "$app")"

if [[ ! -x "$app" ]]; then
    echo "No built app at $app (build it first, e.g. scripts/run-app.sh)" >&2
    exit 1
fi

# The virtual display, the window lookup and the capture.
scripts/install-deps.sh xvfb xdotool imagemagick

# The first display number with neither a lock file nor a socket.
display=99
while [[ -e /tmp/.X${display}-lock || -e /tmp/.X11-unix/X${display} ]]; do
    display=$((display + 1))
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""

# Stops exactly the two processes this script started, the app first.
stop() {
    if [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}

cleanup() {
    stop "$app_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${display} ]] && break
    sleep 0.1
done

# A fresh home: the app starts with its defaults and leaves no settings behind.
mkdir -p "$work/home"
DISPLAY=":$display" HOME="$work/home" XDG_CONFIG_HOME="" "$app" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 100); do
    window="$(DISPLAY=":$display" xdotool search --onlyvisible --name "$window_name" 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "The app exited before showing its window:" >&2
        cat "$work/app.log" >&2
        exit 1
    fi
    sleep 0.2
done

if [[ -z "$window" ]]; then
    echo "No window named $window_name appeared" >&2
    cat "$work/app.log" >&2
    exit 1
fi

# The first paint: until then the window holds a colour or two, after it the
# picture's many. Looked for, not waited out: a loaded machine paints late.
painted=""
for _ in $(seq 300); do
    if DISPLAY=":$display" import -window "$window" "$work/window.png" 2>/dev/null \
        && (($(identify -format '%k' "$work/window.png" 2>/dev/null || echo 0) > 256)); then
        painted=1
        break
    fi
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "The app exited before painting its window:" >&2
        cat "$work/app.log" >&2
        exit 1
    fi
    sleep 0.1 # between two looks
done
[[ -n "$painted" ]] || echo "The window was not painted within 30 s; the screenshot shows it as it is" >&2

mkdir -p "$(dirname "$output")"
DISPLAY=":$display" import -window root "$output"
echo "Saved $output"
