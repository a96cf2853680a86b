#!/usr/bin/env bash
# Builds the browser game as the tests need it (optimised, with the debug
# query) and runs the phone checks on it in headless Chromium.
#   run_browser_e2e.sh SOURCE_DIR BUILD_DIR [SCRIPT [ARGS...]]   (SCRIPT: browser_e2e.js; ARGS go to it after the site,
#   such as browser_e2e.js's part)
set -euo pipefail
src=$1
out=$2
script=${3:-browser_e2e.js}
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKNOTWORK_DEBUG_QUERY=ON \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/emscripten.cmake" >/dev/null
cmake --build "$out" --target knotwork_web -j "${KNOTWORK_WEB_JOBS:-$(nproc)}" | tail -n 3
cd "$src/tests/e2e"
if [ ! -d node_modules/playwright-core ]; then
  npm ci --no-audit --no-fund --loglevel=error || npm install --no-audit --no-fund --loglevel=error
fi
exec node "$script" "$out/site" "${@:4}"
