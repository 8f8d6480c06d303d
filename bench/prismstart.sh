#!/usr/bin/env bash
# prismdemo's start-up on a bare X server (Xvfb, 1024 x 768, 24-bit), interleaved round by round with
# qtsplash, a plain Qt program showing a splash of the same size, shape and text: the time from the
# start of each process to its splash on screen (wall and processor time), their ratio, and the
# resident memory of the running demo once its main window is up. Build with
# -DCMAKE_BUILD_TYPE=Release for figures worth quoting.
#
#   bench/prismstart.sh BUILD-DIR [ROUNDS]
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR [ROUNDS]}
runs=${2:-9}
demo=$build/splash_dialogs/prismdemo
plain=$build/bench/qtsplash
for program in "$demo" "$plain"; do
  [ -x "$program" ] || { echo "$0: no $program; build the prismdemo and qtsplash targets first" >&2; exit 1; }
done

# Always on an X server of its own, so the figures do not depend on a desktop's window manager.
if [ -z "${PRISMSTART_ON_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env PRISMSTART_ON_XVFB=1 "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96

out=$(mktemp)
trap 'rm -f "$out"' EXIT
starts=() cpu=() rss=() peak=() plainStarts=() plainCpu=() plainExposed=() plainExposedCpu=()

# Runs PROGRAM ARGS..., waits until it prints LINE or ends, and leaves its output in $out and its
# process id in $pid; $begin is the real-time clock, in microseconds, just before it started.
start() {
  local line=$1
  shift
  : >"$out"
  begin=${EPOCHREALTIME/./}
  "$@" >"$out" &
  pid=$!
  until grep -q "^$line" "$out"; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
}
# Appends to the arrays named WALL and CPU the milliseconds from $begin to the stamp STAMP (by default the
# splash on screen) in $out.
splash_times() {
  local -n wall=$1 proc=$2
  local splash splashCpu
  read -r _ splash splashCpu < <(grep "^${3:-splash-on-screen} " "$out")
  wall+=($(((splash - begin) / 1000)))
  proc+=($((splashCpu / 1000)))
}

for ((i = 0; i < runs; i++)); do
  # The demo prints "main-on-screen" once its main window is up, and closes it a second later.
  start main-on-screen "$demo" --bench
  rss+=("$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)")
  peak+=("$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)")
  wait "$pid" || { echo "$0: prismdemo failed (round $((i + 1)))" >&2; exit 1; }
  splash_times starts cpu

  start splash-on-screen "$plain"
  wait "$pid" || { echo "$0: qtsplash failed (round $((i + 1)))" >&2; exit 1; }
  splash_times plainStarts plainCpu
  splash_times plainExposed plainExposedCpu splash-exposed
done

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Median and largest value of a list of numbers.
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {printf "median %d, max %d", v[int((NR + 1) / 2)], v[NR]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}'; }
kb_to_mb() { for v in "$@"; do echo $(((v + 512) / 1024)); done; }

wall=$(median "${starts[@]}") plainWall=$(median "${plainStarts[@]}")
proc=$(median "${cpu[@]}") plainProc=$(median "${plainCpu[@]}")
echo "prismdemo against a plain Qt splash (qtsplash), $runs interleaved rounds on Xvfb:"
echo "  process start to splash on screen, prismdemo: $(stats "${starts[@]}") ms (first round ${starts[0]} ms)"
echo "                                     qtsplash:  $(stats "${plainStarts[@]}") ms (exposed, not yet painted: $(stats "${plainExposed[@]}") ms)"
echo "  processor time until then,         prismdemo: $(stats "${cpu[@]}") ms (all threads)"
echo "                                     qtsplash:  $(stats "${plainCpu[@]}") ms (exposed: $(stats "${plainExposedCpu[@]}") ms)"
echo "  ratio prismdemo / qtsplash: wall $(ratio "$wall" "$plainWall"), processor $(ratio "$proc" "$plainProc") (goal <= 1.00)"
echo "  resident memory, main window up:   $(stats $(kb_to_mb "${rss[@]}")) MB (goal < 60 MB)"
echo "  peak resident memory:              $(stats $(kb_to_mb "${peak[@]}")) MB"
