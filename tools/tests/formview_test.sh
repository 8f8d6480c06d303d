#!/usr/bin/env bash
# formview as a user runs it: each case a command line, the exit status it must give and a piece of
# what it must say on standard error.
set -uo pipefail
formview=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/small.form" <<'FORM'
object F: TForm
  Width = 120
  Height = 80
  Caption = 'Small'
end
FORM
cat >"$dir/wide.form" <<'FORM'
object F: TForm
  Width = 16385
  Height = 100
end
FORM
cat >"$dir/huge.form" <<'FORM'
object F: TForm
  Width = 1000000
  Height = 1000000
end
FORM
cat >"$dir/edge.form" <<'FORM'
object F: TForm
  Width = 16384
  Height = 16
  BorderStyle = bsNone
end
FORM

failures=0
# expect STATUS STDERR-PIECE COMMAND...
expect() {
  local status=$1 piece=$2
  shift 2
  "$@" 2>"$dir/err"
  local got=$?
  if [ "$got" != "$status" ] || { [ -n "$piece" ] && ! grep -qF -- "$piece" "$dir/err"; }; then
    echo "FAILED: $* (exit $got, want $status; stderr: $(cat "$dir/err"); want: $piece)"
    failures=$((failures + 1))
  fi
}
# Output that cannot be written is an error, not a silent success.
expect 1 "formview: cannot write to standard output" sh -c '"$0" "$1" --text >/dev/full' "$formview" "$dir/small.form"
expect 0 "" sh -c '"$0" "$1" --text >/dev/null' "$formview" "$dir/small.form"
# What is no form file is named as such: a folder, a missing file, a device without end.
expect 1 "$dir: is a folder, not a form file" "$formview" "$dir" --text
expect 1 "$dir/missing.form: cannot open the file: No such file or directory" "$formview" "$dir/missing.form" --text
expect 1 "/dev/zero: the file is longer than the 268435456 bytes a form file may have" \
  "$formview" /dev/zero --text
# Pictures larger than the limit are refused, naming the file, before anything is allocated.
expect 1 "$dir/wide.form: the image would be 16385 x 100 pixels; formview renders at most 16384 x 16384" \
  "$formview" "$dir/wide.form" --png "$dir/wide.png"
expect 1 "$dir/huge.form: the image would be 1000000 x 1000000 pixels" "$formview" "$dir/huge.form" --png "$dir/huge.png"
expect 0 "" "$formview" "$dir/edge.form" --png "$dir/edge.png"
expect 1 'Cannot write file "/dev/full"' "$formview" "$dir/small.form" --png /dev/full
# The sample forms render without an error.
for sample in "$(dirname "$0")"/../samples/*.form; do
  expect 0 "" "$formview" "$sample" --png "$dir/sample.png"
done
# A program's own form class (the gallery's) renders as the workbench designs it, and its text keeps
# the class and every handler the file names.
own="$(dirname "$0")/../../examples/gallery/GalleryForm.form"
expect 0 "" "$formview" "$own" --png "$dir/own.png"
expect 0 "" sh -c '"$0" "$1" --text >"$2"' "$formview" "$own" "$dir/own.txt"
[ -s "$dir/own.png" ] || { echo "FAILED: own.png is missing"; failures=$((failures + 1)); }
handlers() { grep -E '^ *On[A-Za-z]+ = ' "$1" | sed 's/^ *//' | sort; }
if [ "$(head -1 "$dir/own.txt")" != "$(head -1 "$own")" ] || [ "$(handlers "$dir/own.txt")" != "$(handlers "$own")" ]; then
  echo "FAILED: the text of $own lost its class or handlers: $(head -1 "$dir/own.txt")"
  failures=$((failures + 1))
fi
[ ! -e "$dir/wide.png" ] || { echo "FAILED: wide.png was written"; failures=$((failures + 1)); }
[ -s "$dir/edge.png" ] || { echo "FAILED: edge.png is missing"; failures=$((failures + 1)); }
exit $((failures > 0))
