#!/usr/bin/env bash
# The workbench from process start to its main window on screen under Xvfb, with LumoVol1 loaded: the
# wall-clock time, and the processor time the workbench spent on it (less at the mercy of a busy machine).
set -euo pipefail
build=${1:-build-release}
out=$(mktemp)
settings=$(mktemp)
lib=$(ls "$build"/component_package/libLumoVol1.so.1.* | head -n1)
for i in 1 2 3 4 5 6 7; do
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/time -f "cpu_s %U %S" -a -o "$out" \
    "$build/host/workbench" --settings "$settings" --package "$lib" --quit-when-shown >>"$out"
done
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
wall=$(awk '/shown_ms/ {print $2}' "$out" | median)
cpu=$(awk '/cpu_s/ {print ($2 + $3) * 1000}' "$out" | median)
echo "workbench: main window with LumoVol1 on screen ${wall} ms after process start, ${cpu} ms of processor time (medians of 7)"
rm -f "$out" "$settings"
