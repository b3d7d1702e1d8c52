#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it.
#   scripts/run-app.sh            starts Orvandel
#   scripts/run-app.sh Tessivox   starts Tessivox
set -euo pipefail
cd "$(dirname "$0")/.."

app="${1:-Orvandel}"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVANDEL_BUILD_TESTS=OFF >/dev/null
cmake --build build --target "${app}_Standalone" -j"$(nproc)"
exec "build/${app}_artefacts/Release/Standalone/${app}"
