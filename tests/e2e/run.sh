#!/usr/bin/env bash
# End-to-end run of the built apps on a real X display (Xvfb) and a real audio
# server (jackd, dummy driver):
#     tests/e2e/run.sh <build-dir>
# <build-dir> holds Orvandel_artefacts/<Config>/Standalone/Orvandel and the same
# for Tessivox, and the resource generator, which writes the editor's layout to
# <build-dir>/editor-layout.json for the run. Prints PASS/FAIL per step and
# "e2e: N passed, M failed"; exits non-zero on any failure. Screenshots,
# recordings, logs and copies of the settings files stay in
# <build-dir>/artefacts/e2e/.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"

if [[ $# -ne 1 || ! -d "$1" ]]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi

missing=()
for tool in Xvfb xdotool import convert identify jackd jack_lsp setpriv stdbuf; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "e2e: missing tools: ${missing[*]} (scripts/install-deps.sh installs them)" >&2
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi

# Where the app places what the run presses and looks at, and what it prints,
# straight from the app's own sources: the resource generator writes them out.
generator="$(ls "$1"/tools/ResourceGenerator_artefacts/*/ResourceGenerator 2>/dev/null | head -n 1)"
if [[ -z "$generator" ]]; then
    echo "e2e: no ResourceGenerator under $1/tools (configure with -DORVANDEL_BUILD_TOOLS=ON and build it)" >&2
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi
export ORVANDEL_E2E_LAYOUT="$(cd "$1" && pwd)/editor-layout.json"
if ! "$generator" --dump-layout "$ORVANDEL_E2E_LAYOUT" >/dev/null; then
    echo "e2e: the resource generator could not write $ORVANDEL_E2E_LAYOUT" >&2
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi

python=/usr/bin/python3
[[ -x "$python" ]] || python="$(command -v python3)"

# The Python driver ends every process it starts, by pid, also when it is
# interrupted; this trap only passes an interruption on to it.
child=""
forward() {
    [[ -n "$child" ]] && kill -TERM "$child" 2>/dev/null
}
trap forward INT TERM HUP

PYTHONDONTWRITEBYTECODE=1 "$python" -u "$here/e2e.py" "$1" &
child=$!
while true; do
    wait "$child"
    status=$?
    # wait returns early (status > 128) when a trapped signal arrives
    kill -0 "$child" 2>/dev/null || break
done
exit "$status"
