#!/usr/bin/env bash
# knotwork-cli dump / pack / info end to end: a level packed from JSON dumps
# back to the same JSON, info reports on it, and every mistake is one line on
# stderr with exit status 1.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$dir/level.json" <<'JSON'
{
  "colors": [1, 1, 2, 2],
  "knots": [
    [0.0, 0.0, 0.0],
    [1.0, -0.0, 1e-07],
    [0.1, 2.0, 0.0],
    [1.0, 2.0, 3.5]
  ],
  "connections": [
    [1, 2],
    [0, 3],
    [0, 3],
    [1, 2]
  ],
  "direction": [0, -1, 1, -1]
}
JSON

"$cli" pack "$dir/level.json" -o "$dir/level.bytes" || fail "pack"
"$cli" dump "$dir/level.bytes" > "$dir/dumped.json" || fail "dump"
diff -u "$dir/level.json" "$dir/dumped.json" || fail "dump of the packed level differs from its JSON"
"$cli" info "$dir/level.bytes" > "$dir/info.json" || fail "info"
grep -q '"GetEndPairs": \[' "$dir/info.json" || fail "info lacks the end pairs: $(cat "$dir/info.json")"
grep -q '"problems": \[\]' "$dir/info.json" || fail "info finds problems in a sound level: $(cat "$dir/info.json")"

# Errors: status 1, nothing on stdout, exactly one line on stderr naming the place.
expect_error() {
  local want=$1
  shift
  "$cli" "$@" > "$dir/out" 2> "$dir/err"
  local status=$?
  [ "$status" -eq 1 ] || fail "$* exited with $status"
  [ ! -s "$dir/out" ] || fail "$* printed to stdout: $(cat "$dir/out")"
  [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "$* did not print one line: $(cat "$dir/err")"
  grep -qF -- "$want" "$dir/err" || fail "$*: wanted '$want', got: $(cat "$dir/err")"
}
echo '{"colors": [1, "2"], "knots": [], "connections": [], "direction": []}' > "$dir/bad.json"
expect_error 'colors[1]: expected a whole number' pack "$dir/bad.json" -o "$dir/x.bytes"
[ ! -e "$dir/x.bytes" ] || fail "pack wrote a file despite the error"
echo '{"colors": [' > "$dir/cut.json"
expect_error 'parse error at line 2' pack "$dir/cut.json" -o "$dir/x.bytes"
expect_error 'no such file' dump "$dir/missing.bytes"
head -c 60 "$dir/level.bytes" > "$dir/cut.bytes"
expect_error 'the stream ends inside' dump "$dir/cut.bytes"
expect_error 'the stream ends inside' info "$dir/cut.bytes"
expect_error 'required' pack "$dir/level.json"
echo "dump, pack and info behave"
