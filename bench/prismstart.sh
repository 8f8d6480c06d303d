#!/usr/bin/env bash
# prismdemo's start-up on a bare X server (Xvfb, 1024 x 768, 24-bit): the time from the start of the
# process to its splash on screen, and the resident memory of the running demo once its main window
# is up. Build with -DCMAKE_BUILD_TYPE=Release for figures worth quoting.
#
#   bench/prismstart.sh BUILD-DIR [RUNS]
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR [RUNS]}
runs=${2:-10}
demo=$build/splash_dialogs/prismdemo
[ -x "$demo" ] || { echo "$0: no $demo; build the prismdemo target first" >&2; exit 1; }

# Always on an X server of its own, so the figures do not depend on a desktop's window manager.
if [ -z "${PRISMSTART_ON_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env PRISMSTART_ON_XVFB=1 "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96

out=$(mktemp)
trap 'rm -f "$out"' EXIT
starts=() cpu=() rss=() peak=()
for ((i = 0; i < runs; i++)); do
  : >"$out"
  begin=${EPOCHREALTIME/./}
  "$demo" --bench >"$out" &
  pid=$!
  # The demo prints "main-on-screen" once its main window is up, and closes it a second later.
  until grep -q '^main-on-screen' "$out"; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  rss+=("$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)")
  peak+=("$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)")
  wait "$pid" || { echo "$0: prismdemo failed (run $((i + 1)))" >&2; exit 1; }
  read -r _ splash splashCpu < <(grep '^splash-on-screen' "$out")
  starts+=($(((splash - begin) / 1000)))
  cpu+=($((splashCpu / 1000)))
done

# Median and largest value of a list of numbers.
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {printf "median %d, max %d", v[int((NR + 1) / 2)], v[NR]}'; }
kb_to_mb() { for v in "$@"; do echo $(((v + 512) / 1024)); done; }

echo "prismdemo, $runs runs on Xvfb:"
echo "  process start to splash on screen: $(stats "${starts[@]}") ms (first run ${starts[0]} ms; goal < 150 ms)"
echo "  processor time until then:         $(stats "${cpu[@]}") ms (all threads; what a busy machine does not inflate)"
echo "  resident memory, main window up:   $(stats $(kb_to_mb "${rss[@]}")) MB (goal < 60 MB)"
echo "  peak resident memory:              $(stats $(kb_to_mb "${peak[@]}")) MB"
