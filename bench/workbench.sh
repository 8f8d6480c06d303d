#!/usr/bin/env bash
# The workbench from process start to its main window on screen under Xvfb, with LumoVol1 loaded.
set -euo pipefail
build=${1:-build-release}
out=$(mktemp)
settings=$(mktemp)
lib=$(ls "$build"/component_package/libLumoVol1.so.1.* | head -n1)
for i in 1 2 3 4 5 6 7; do
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/host/workbench" --settings "$settings" --package "$lib" --quit-when-shown >>"$out"
done
median=$(awk '/shown_ms/ {print $2}' "$out" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
echo "workbench: main window with LumoVol1 on screen ${median} ms after process start (median of 7)"
rm -f "$out" "$settings"
