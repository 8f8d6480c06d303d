#!/usr/bin/env bash
# Process start to window on screen under Xvfb, and resident memory, of the smallest program.
set -euo pipefail
build=${1:-build-release}
out=$(mktemp)
for i in 1 2 3 4 5 6 7; do
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/emptyform" --report >>"$out"
done
median=$(awk '/shown_ms/ {print $2}' "$out" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
rss=$(awk '/rss_kb/ {r=$2} END {print r}' "$out")
echo "emptyform: window on screen ${median} ms after process start (median of 7), resident ${rss} KiB"
rm -f "$out"
