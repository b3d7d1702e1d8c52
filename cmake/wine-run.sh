#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the toolchain's emulator), with
# its output passed on. When Wine ends the program with a failure before it
# has written a single byte, the program never ran: once in a long while a
# loaded machine makes Wine fail to start a process. That start, and only
# that one, is tried again, and said. A program that ran and failed, however
# it failed, is never run again: the test program writes its first line
# before any test starts (see tests/TestMain.cpp).
set -u
output="$(mktemp)"
trap 'rm -f "$output"' EXIT

for attempt in 1 2; do
    wine "$@" >"$output" 2>&1
    status=$?
    cat "$output"
    if ((status == 0)) || [[ -s "$output" ]] || ((attempt == 2)); then
        exit "$status"
    fi
    echo "wine-run: Wine ended $1 with status $status before it wrote anything; starting it once more" >&2
done
