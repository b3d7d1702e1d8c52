#!/usr/bin/env bash
# Runs the unit tests that drive the message loop (the editor, the pads, the
# kits, the slider bindings) many times at once on a machine kept busy, to find
# tests that hold only on an idle one. Not part of CI: a run takes minutes.
#   scripts/soak-tests.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]
# BUILD_DIR (default build) holds the Release build's test binaries,
# WINDOWS_BUILD_DIR (default build-windows) TessivoxTests.exe, run under Wine
# in a prefix and on a virtual display of this script's own
# (WINDOWS_BUILD_DIR/soak/, the prefix removed at the end). Builds nothing.
# While the runs go on, one busy loop per core takes the processor.
#   ROUNDS   rounds per binary (default 3)
#   RUNS     runs started together in each round (default 12)
#   FILTER   the GoogleTest filter (default: the suites below)
#   PLATFORMS  "linux wine" (default), or either alone
# Prints failures per runs for each binary, with the tests that failed; the
# output of each failed run is kept under BUILD_DIR/artefacts/soak/. Exits
# non-zero when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

build="$(realpath -m "${1:-build}")"
windows_build="$(realpath -m "${2:-build-windows}")"
rounds="${ROUNDS:-3}"
runs="${RUNS:-12}"
filter="${FILTER:-EditorTest.*:PadTest.*:KitWorkflowTest.*:ControlBinding.*:SettingsFileGuard.ANoticeFound*}"
platforms="${PLATFORMS:-linux wine}"
# A run still going after this long has hung, which counts as a failure.
run_limit_s=900

artefacts="$build/artefacts/soak"
rm -rf "$artefacts"
mkdir -p "$artefacts"

source scripts/wine-session.sh

busy_pids=()
wine_exe=""
finish() {
    for pid in "${busy_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [[ -n "$wine_exe" ]]; then
        wineserver -k 2>/dev/null || true
    fi
    wine_stop_display
    # The prefix is made afresh by every run: nothing in it is worth its space.
    if [[ -n "$wine_exe" ]]; then
        rm -rf "$windows_build/soak/wine-prefix"
    fi
}
trap finish EXIT

# What each platform runs, ready before the machine is made busy.
linux_binaries=()
for platform in $platforms; do
    case "$platform" in
    linux)
        for binary in OrvandelTests TessivoxTests; do
            if [[ ! -x "$build/tests/$binary" ]]; then
                echo "soak: no $build/tests/$binary (cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build)" >&2
                exit 2
            fi
            linux_binaries+=("$build/tests/$binary")
        done
        ;;
    wine)
        wine_exe="$windows_build/tests/TessivoxTests.exe"
        if [[ ! -f "$wine_exe" ]]; then
            echo "soak: no $wine_exe (scripts/build-windows.sh $windows_build)" >&2
            exit 2
        fi
        mkdir -p "$windows_build/soak"
        wine_use_prefix "$windows_build/soak/wine-prefix"
        wine_start_display "$windows_build/soak"
        wine_make_prefix
        ;;
    *)
        echo "soak: unknown platform $platform (linux, wine)" >&2
        exit 2
        ;;
    esac
done

for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    busy_pids+=($!)
done
echo "soak: $(nproc) busy loops; $rounds rounds of $runs runs at once of --gtest_filter=$filter"

total_failed=0

# soak LABEL COMMAND...: the rounds for one binary; COMMAND runs it once.
soak() {
    local label="$1"
    shift
    local failed=0 done_runs=0 summary=""
    local started=$SECONDS
    for round in $(seq "$rounds"); do
        local pids=() logs=()
        for run in $(seq "$runs"); do
            local log="$artefacts/$label-round$round-run$run.txt"
            timeout --kill-after=10 "$run_limit_s" "$@" --gtest_filter="$filter" >"$log" 2>&1 &
            pids+=($!)
            logs+=("$log")
        done
        for i in "${!pids[@]}"; do
            local status=0
            wait "${pids[$i]}" || status=$?
            done_runs=$((done_runs + 1))
            if ((status == 0)); then
                rm -f "${logs[$i]}"
                continue
            fi
            failed=$((failed + 1))
            local why
            why="$(tr -d '\r' <"${logs[$i]}" | grep -o '^\[  FAILED  \] [^ ,]*\.[^ ,]*' | sed 's/^\[  FAILED  \] //' | sort -u | paste -sd ' ' || true)"
            ((status == 124 || status == 137)) && why="hung: still running after ${run_limit_s} s${why:+; $why}"
            summary+="    round $round run $((i + 1)): status $status: ${why:-no test reported failing} ($(basename "${logs[$i]}"))"$'\n'
        done
    done
    echo "soak: $label: $failed failures in $done_runs runs ($rounds rounds of $runs; $((SECONDS - started)) s)"
    printf "%s" "$summary"
    total_failed=$((total_failed + failed))
}

for binary in "${linux_binaries[@]}"; do
    # No display is needed; one that does not exist keeps JUCE off any other.
    DISPLAY=":65535" soak "linux-$(basename "$binary")" "$binary"
done

if [[ -n "$wine_exe" ]]; then
    soak "wine-TessivoxTests.exe" wine "$wine_exe"
fi

exit $((total_failed > 0))
