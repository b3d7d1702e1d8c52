#!/usr/bin/env bash
# The Windows stage of the test command: builds the Windows flavour
# (scripts/build-windows.sh) and checks the program as it ships (stripped, its
# third-party notices beside it: tests/release/check-windows-release.sh), then
# under Wine, in a prefix of this run's own (BUILD_DIR/wine-prefix, made
# afresh) and on a virtual display of its own:
#   1. every unit test of TessivoxTests.exe, through CTest; the prefix's
#      roaming application data must be left exactly as it was;
#   2. the real Tessivox.exe, end to end (tests/e2e/wine.py): its window, its
#      picture, a pad heard at a JACK server, its settings files after a close
#      request. Artefacts under BUILD_DIR/artefacts/e2e/.
#   scripts/test-windows.sh [BUILD_DIR] [LINUX_BUILD_DIR]
# LINUX_BUILD_DIR (default build) holds the resource generator, which writes
# the editor's layout for the end-to-end run.
set -euo pipefail
cd "$(dirname "$0")/.."

build="$(realpath -m "${1:-build-windows}")"
linux_build="$(realpath -m "${2:-build}")"
jobs="${JOBS:-$(nproc)}"

scripts/build-windows.sh "$build"

echo "=== Tessivox.exe as it ships"
tests/release/check-windows-release.sh "$build" "${ORVANDEL_WINDOWS_DEPS:-$HOME/.cache/orvandel-windows-deps}"

source scripts/wine-session.sh
wine_use_prefix "$build/wine-prefix"

finish() {
    # Wine's own way to end what runs in this prefix, then our display.
    wineserver -k 2>/dev/null || true
    wine_stop_display
}
trap finish EXIT

echo "=== Windows unit tests under Wine"
wine_start_display "$build"
wine_make_prefix
roaming=()
for folder in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
    [[ "$folder" == */users/Public/* ]] || roaming+=("$folder")
done
((${#roaming[@]} == 1)) || { echo "no single user's roaming application data in $WINEPREFIX" >&2; exit 1; }
listing() { (cd "${roaming[0]}" && find . -printf '%p %s %T@\n' | sort); }
before="$(listing)"

ctest --test-dir "$build" --output-on-failure -j"$jobs" --no-tests=error
wineserver -w

if [[ -e "${roaming[0]}/Tessivox" || "$(listing)" != "$before" ]]; then
    echo "The unit tests changed the prefix's roaming application data:" >&2
    diff <(echo "$before") <(listing) >&2 || true
    exit 1
fi
echo "The prefix's roaming application data is as it was: no Tessivox folder in ${roaming[0]#"$WINEPREFIX"/}"
wine_stop_display

echo "=== Tessivox.exe under Wine, end to end"
# ALSA's JACK plugin for this run alone, unpacked into the build folder: once
# installed system-wide it would add ALSA devices that the Linux apps would
# then open instead of JACK.
plugin="$(find "$build/alsa-plugins" -name libasound_module_pcm_jack.so 2>/dev/null | head -n1 || true)"
if [[ -z "$plugin" ]]; then
    rm -rf "$build/alsa-plugins" && mkdir -p "$build/alsa-plugins"
    (cd "$build/alsa-plugins" && { apt-get download -qq libasound2-plugins 2>/dev/null \
        || { apt-get update -qq && apt-get download -qq libasound2-plugins; }; } && dpkg -x libasound2-plugins_*.deb .)
    plugin="$(find "$build/alsa-plugins" -name libasound_module_pcm_jack.so | head -n1)"
fi
[[ -n "$plugin" ]] || { echo "no ALSA JACK plugin in libasound2-plugins" >&2; exit 1; }

generator="$(ls "$linux_build"/tools/ResourceGenerator_artefacts/*/ResourceGenerator 2>/dev/null | head -n 1)"
[[ -n "$generator" ]] || { echo "no ResourceGenerator under $linux_build/tools" >&2; exit 1; }
export ORVANDEL_E2E_LAYOUT="$build/editor-layout.json"
"$generator" --dump-layout "$ORVANDEL_E2E_LAYOUT" >/dev/null

ALSA_JACK_PLUGIN="$plugin" PYTHONDONTWRITEBYTECODE=1 python3 -u tests/e2e/wine.py "$build"
