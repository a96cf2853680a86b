#!/usr/bin/env bash
# The engine and the game stay headless: only src/platform/ may include a
# window, GPU, audio or browser header.
root=${1:-.}
hits=$(grep -rnE '#\s*include\s*[<"](SDL|GLES|GL/|EGL|AL/|emscripten)' "$root/src" --include='*.h' --include='*.cpp' --include='*.hpp' | grep -v "^$root/src/platform/")
if [ -n "$hits" ]; then
  echo "platform headers outside src/platform/:"
  echo "$hits"
  exit 1
fi
echo "no platform header outside src/platform/"
