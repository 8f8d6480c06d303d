#!/usr/bin/env bash
# The workbench beside Qt Designer, each on a form of N buttons (500 and 7, the same layout): the
# processor time each program spends on dragging one button across 25 pointer steps, and on clicking
# one button after another. Both run on an X server of their own under openbox and are driven alike with
# xdotool. Processor time is the sum of the kernel's per-thread run-time counters (nanoseconds) of the
# program, read before and after each gesture; the same stretch of idle time is subtracted, so that what
# a program does while nothing happens is not counted. Prints medians of 5 gestures.
#   bench/designer.sh [BUILD_DIR]     (default build-release; needs designer-qt6, scripts/bootstrap)
set -euo pipefail
build=$(realpath "${1:-build-release}")
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DESIGNER_BENCH_INNER:-}" ]; then
  exec env DESIGNER_BENCH_INNER=1 "$here/../scripts/with-window-manager" bash "$0" "$build"
fi
designer=/usr/lib/qt6/bin/designer
[ -x "$designer" ] || { echo "designer.sh: Qt Designer is not installed (scripts/bootstrap)" >&2; exit 1; }
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The two forms: buttons of 40 x 24 in rows of 20 on a magenta client area of 900 x 700, so that the
# form's corner can be found on the screen.
make_forms() {
  python3 - "$1" "$work/form$1" <<'PY'
import sys
n, base = int(sys.argv[1]), sys.argv[2]
cells = [(i + 1, 8 + i % 20 * 44, 8 + i // 20 * 27) for i in range(n)]
rect = lambda x, y, w, h: f'<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>'
with open(base + ".ui", "w") as ui:
    ui.write('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>Form1</class>\n'
             ' <widget class="QWidget" name="Form1">\n'
             f'  <property name="geometry">{rect(0, 0, 900, 700)}</property>\n'
             '  <property name="autoFillBackground"><bool>true</bool></property>\n'
             '  <property name="palette"><palette><active><colorrole role="Window"><brush brushstyle="SolidPattern">'
             '<color alpha="255"><red>255</red><green>0</green><blue>255</blue></color></brush></colorrole></active>'
             '<inactive><colorrole role="Window"><brush brushstyle="SolidPattern">'
             '<color alpha="255"><red>255</red><green>0</green><blue>255</blue></color></brush></colorrole></inactive>'
             '<disabled/></palette></property>\n')
    for i, x, y in cells:
        ui.write(f'  <widget class="QPushButton" name="Button{i}">\n'
                 f'   <property name="geometry">{rect(x, y, 40, 24)}</property>\n'
                 f'   <property name="text"><string>B{i}</string></property>\n  </widget>\n')
    ui.write(' </widget>\n <resources/>\n <connections/>\n</ui>\n')
with open(base + ".form", "w") as form:
    form.write("object Form1: TForm\n  ClientWidth = 900\n  ClientHeight = 700\n  Color = clFuchsia\n")
    for i, x, y in cells:
        form.write(f"  object Button{i}: TButton\n    Left = {x}\n    Top = {y}\n    Width = 40\n"
                   f"    Height = 24\n    Caption = 'B{i}'\n  end\n")
    form.write("end\n")
PY
}

# The top-left corner of the magenta area on the screen, "X Y"; nothing while there is none.
form_corner() {
  import -window root -depth 8 "$work/screen.ppm" 2>/dev/null || return 0
  python3 - "$work/screen.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:  # P6, width, height, maximum, each after white space
    while data[pos:pos + 1].isspace(): pos += 1
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
pos += 1
w, h = int(fields[1]), int(fields[2])
left, top = w, None
for y in range(h):
    row = data[pos + y * w * 3: pos + (y + 1) * w * 3]
    x = row.find(b"\xff\x00\xff")
    while x >= 0 and x % 3: x = row.find(b"\xff\x00\xff", x + 1)
    if x >= 0:
        left = min(left, x // 3)
        top = y if top is None else top
if top is not None: print(left, top)
PY
}

cpu_ns() { # the program's processor time so far, all threads
  cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'
}
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

drag() { # from the first button's middle, 25 steps of 8 pixels down and to the right, then let go
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.05
  for s in $(seq 1 25); do xdotool mousemove $(($1 + s * 8)) $(($2 + s * 8)); sleep 0.03; done
  xdotool mouseup 1
  sleep 0.6
}
clicks() { # ten clicks, one button and its neighbour in turn
  for c in $(seq 1 10); do xdotool mousemove $(($1 + c % 2 * 44)) "$2" click 1; sleep 0.1; done
  sleep 0.6
}
measure() { # the processor time of a gesture, less that of the same time idle, in ms
  local before after idle start stop
  start=$(date +%s%N); before=$(cpu_ns)
  "$@"
  after=$(cpu_ns); stop=$(date +%s%N)
  idle=$(cpu_ns); sleep "$(awk -v ns=$((stop - start)) 'BEGIN {print ns / 1e9}')"; idle=$(( $(cpu_ns) - idle ))
  awk -v g=$((after - before)) -v i="$idle" 'BEGIN {printf "%.1f\n", (g - i) / 1e6}'
}

run() { # NAME COUNT COMMAND...: prints NAME's figures on the form of COUNT buttons
  local name=$1 count=$2 corner x y; shift 2
  "$@" >/dev/null 2>&1 &
  pid=$!
  corner=
  for _ in $(seq 1 150); do corner=$(form_corner); [ -n "$corner" ] && break; sleep 0.2; done
  [ -n "$corner" ] || { echo "designer.sh: $name showed no form" >&2; exit 1; }
  sleep 1
  read -r x y <<<"$(form_corner)"
  x=$((x + 20)); y=$((y + 20))
  xdotool mousemove $((x + 400)) $((y + 600)) click 1; sleep 0.5 # the window takes the focus
  local d=() c=()
  for _ in 1 2 3 4 5; do
    d+=("$(measure drag "$x" "$y")")
    xdotool key ctrl+z; sleep 0.5
    c+=("$(measure clicks "$x" "$y")")
  done
  local dm cm
  dm=$(printf '%s\n' "${d[@]}" | median); cm=$(printf '%s\n' "${c[@]}" | median)
  awk -v n="$name" -v k="$count" -v d="$dm" -v c="$cm" \
    'BEGIN {printf "%-14s %4d buttons: drag %7.1f ms CPU (%5.2f ms a step), click-select %5.1f ms CPU\n", n, k, d, d / 25, c / 10}'
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  sleep 0.5
}

for count in 500 7; do
  make_forms "$count"
  # A home of its own: no settings or backups of another session (which it would ask about first).
  rm -rf "$work/home"; mkdir -p "$work/home"
  run "Qt Designer" "$count" env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$designer" "$work/form$count.ui"
  run "workbench" "$count" env XDG_STATE_HOME="$work/home/state" "$build/host/workbench" \
    --settings "$work/settings.ini" --no-project-manager --open "$work/form$count.form"
done
