#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs
# every test:
#   0. every C++ file formatted as .clang-format says (fails before any build);
#   1. the release build of both apps, the tools, the benchmark and all unit tests;
#   2. a screenshot of the real window and the end-to-end run of both apps on a
#      virtual display and a JACK server (artefacts under build/artefacts/);
#   3. the unit tests again under AddressSanitizer + UndefinedBehaviorSanitizer;
#   4. the concurrency tests under ThreadSanitizer;
#   5. the Windows app and its unit tests, cross-built, run under Wine
#      (scripts/test-windows.sh; artefacts under build-windows/artefacts/).
# Exits non-zero on the first build failure or failing test.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"

# The unit tests need no display. Without one named, JUCE looks for ":0",
# which may be a virtual display of another run that can go away mid-test:
# name one that does not exist. The screenshot and end-to-end runs start
# displays of their own.
export DISPLAY=":65535"
scripts/install-deps.sh

echo "=== Formatting"
# The files git tracks, or every C++ file outside the build folders in a copy
# of the tree that is not a checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
fi

echo "=== Release build and unit tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "=== The real apps: screenshot and end-to-end run"
scripts/screenshot.sh build/Orvandel_artefacts/Release/Standalone/Orvandel build/artefacts/orvandel-window.png
# One run, no retry: a failure of the end-to-end run is a fault.
tests/e2e/run.sh build

echo "=== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANDEL_SANITIZER=address \
    -DORVANDEL_BUILD_TESSIVOX=OFF -DORVANDEL_BUILD_BENCH=OFF -DORVANDEL_BUILD_TOOLS=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target OrvandelTests
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "=== ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANDEL_SANITIZER=thread \
    -DORVANDEL_BUILD_TESSIVOX=OFF -DORVANDEL_BUILD_BENCH=OFF -DORVANDEL_BUILD_TOOLS=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target OrvandelTests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R "Concurrency" --no-tests=error

echo "=== Windows: Tessivox.exe and its unit tests under Wine"
scripts/test-windows.sh build-windows build

echo "=== All tests passed"
