#!/usr/bin/env bash
# Process start to window on screen under Xvfb, and resident memory, of the smallest program.
set -euo pipefail
build=${1:-build-release}
run() { QT_QPA_PLATFORM=xcb "$build/bench/emptyform" --report; }
export -f run
export build
for i in 1 2 3 4 5; do
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c run
done | awk '/shown_ms/ {t[n++]=$2} /rss_kb/ {r=$2} END {asort(t); printf "emptyform: shown after %.1f ms (median of %d), resident %d KiB\n", t[int((n+1)/2)], n, r}'
