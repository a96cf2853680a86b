#!/bin/bash
# Times `knotwork-cli generate` and then `solve --max 2` on what it wrote,
# seed by seed, each run cut off after CAP seconds: the large presets take
# seconds to minutes per puzzle, too long for generation_bench's repeats.
#
#   bench/generate_capped.sh SEEDS CAP SHAPE ARGS...    (from the repository root)
#   bench/generate_capped.sh 21 20 cube 6 1 colorize=true timeoutNumber=1000 minimumLength=3 \
#       combineColors=true minimumColors=19 maximumColors=22 OnlyOneSolution=true
#
# One line per seed: generate seconds (or "over CAP"), its peak memory, the
# solve seconds and its peak memory.
set -u
cli=${KNOTWORK_CLI:-build/release/tools/knotwork-cli}
seeds=$1 cap=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in $(seq 1 "$seeds"); do
  start=$(date +%s.%N)
  if /usr/bin/time -f %M -o "$work/rss" timeout "$cap" "$cli" generate "$@" --seed "$seed" -o "$work/p.bytes" \
      >/dev/null 2>&1; then
    gen=$(echo "$(date +%s.%N) - $start" | bc) genRss=$(tail -1 "$work/rss")
    start=$(date +%s.%N)
    /usr/bin/time -f %M -o "$work/rss" timeout "$cap" "$cli" solve "$work/p.bytes" --max 2 >/dev/null 2>&1
    solve=$(echo "$(date +%s.%N) - $start" | bc)
    printf 'seed %s generate %.3f s %s KB solve %.3f s %s KB\n' "$seed" "$gen" "$genRss" "$solve" "$(tail -1 "$work/rss")"
  else
    echo "seed $seed generate over $cap s"
  fi
done
