#!/usr/bin/env bash
# lumofind against GNU find, bfs, fd and a minimal getdents64 walk (the practical limit), one thread,
# warm cache, on a generated tree (100,000 directories, 300,000 files, seeded) and on /usr.
# Prints the median wall time of every command and its ratio to the limit. The row "10,000 levels" times a
# chain of directories that deep (goal: lumofind under 0.2 s) and gives lumofind's peak memory there.
#
#   bench/find.sh [BUILD_DIR]      (a Release build; FIND_BENCH_RUNS, FIND_BENCH_ROUNDS tune the runs)
#
# The runs are split into rounds, every command once per round in turn, so that a change in the load of
# the machine touches every command alike; the median is taken over all runs of a command.
set -euo pipefail
build=${1:-build-release}
runs=${FIND_BENCH_RUNS:-3}
rounds=${FIND_BENCH_ROUNDS:-5}
lumofind=$build/component_package/lumofind
limit=$build/bench/find_walklimit
gentree=$build/bench/find_gentree
for tool in "$lumofind" "$limit" "$gentree"; do
  [ -x "$tool" ] || { echo "find.sh: $tool is missing: build lumofind, find_walklimit, find_gentree" >&2; exit 1; }
done
for tool in hyperfine bfs fdfind find python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "find.sh: $tool is not installed (scripts/bootstrap)" >&2; exit 1; }
done

tree=$build/find-bench-tree
params="100000 300000 42"
if [ "$(cat "$tree.stamp" 2>/dev/null)" != "$params" ]; then
  echo "find.sh: generating $tree ($params)" >&2
  rm -rf "$tree" "$tree.stamp"
  # shellcheck disable=SC2086
  "$gentree" "$tree" $params
  echo "$params" >"$tree.stamp"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() { # measure NAME ROOT
  local name=$1 root=$2
  local -a labels=(
    "limit (getdents64 walk)" "limit, fd per level" "lumofind, 1 name" "lumofind, 3 names"
    "find, 1 name" "find, 3 names" "bfs, 1 name" "bfs, 3 names" "fd, 1 name" "fd, 3 names")
  local -a commands=(
    "$limit $root README"
    "$limit --openat $root README"
    "$lumofind --path $root --traverse-paths README"
    "$lumofind --path $root --traverse-paths README Makefile *.h"
    "find $root -name README"
    "find $root ( -name README -o -name Makefile -o -name *.h )"
    "bfs $root -name README"
    "bfs $root ( -name README -o -name Makefile -o -name *.h )"
    "fdfind -j1 -uu -g README $root"
    "fdfind -j1 -uu -g {README,Makefile,*.h} $root")
  local -a args=()
  for i in "${!commands[@]}"; do args+=(-n "${labels[$i]}" "${commands[$i]}"); done
  for r in $(seq "$rounds"); do
    local warmup=0
    [ "$r" = 1 ] && warmup=1
    hyperfine -N --style none --warmup "$warmup" --runs "$runs" --export-json "$work/$name-$r.json" "${args[@]}" \
      >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
  done
  python3 - "$name" "$root" "$work"/"$name"-*.json <<'EOF'
import json, statistics, sys
name, root, files = sys.argv[1], sys.argv[2], sys.argv[3:]
times, cpu, order = {}, {}, []
for f in files:
    for r in json.load(open(f))["results"]:
        cmd = r["command"]
        if cmd not in times:
            order.append(cmd)
        times.setdefault(cmd, []).extend(r["times"])
        cpu.setdefault(cmd, []).append(r["user"] + r["system"])
base = statistics.median(times[order[0]])
base_cpu = statistics.median(cpu[order[0]])
print(f"\n{name}: {root}")
print(f"{'command':<26}{'median ms':>10}{'x limit':>9}{'cpu ms':>9}{'x limit':>9}")
for cmd in order:
    m, c = statistics.median(times[cmd]), statistics.median(cpu[cmd])
    print(f"{cmd:<26}{m * 1000:>10.1f}{m / base:>9.2f}{c * 1000:>9.1f}{c / base_cpu:>9.2f}")
one, three = (statistics.median(times[c]) for c in ("lumofind, 1 name", "lumofind, 3 names"))
print(f"lumofind 3 names / 1 name: {three / one:.3f}")
EOF
}

measure "generated tree" "$tree"
measure "/usr" /usr

# A chain of directories 10,000 deep with the wanted file at the bottom: far past PATH_MAX, made through
# directory descriptors.
chain=$build/find-bench-chain
depth=10000
if [ "$(cat "$chain.stamp" 2>/dev/null)" != "$depth" ]; then
  echo "find.sh: generating $chain ($depth levels)" >&2
  rm -rf "$chain" "$chain.stamp"
  python3 - "$chain" "$depth" <<'EOF'
import os, sys
root, depth = sys.argv[1], int(sys.argv[2])
os.mkdir(root)
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
for _ in range(depth):
    os.mkdir("level", dir_fd=fd)
    below = os.open("level", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = below
os.close(os.open("README", os.O_CREAT | os.O_WRONLY, 0o644, dir_fd=fd))
EOF
  echo "$depth" >"$chain.stamp"
fi

hyperfine -N --style none --warmup 1 --runs $((runs * rounds)) --export-json "$work/chain.json" \
  -n "lumofind" "$lumofind --path $chain --traverse-paths README" \
  -n "find" "find $chain -name README" \
  -n "bfs" "bfs $chain -name README" >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log" >&2; exit 1; }
peak=$(/usr/bin/time -f %M "$lumofind" --path "$chain" --traverse-paths README 2>&1 >/dev/null | tail -1)
python3 - "$work/chain.json" "$peak" <<'EOF'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
print("\n10,000 levels: a chain of directories (goal: lumofind under 200 ms)")
print(f"{'command':<26}{'median ms':>10}{'cpu ms':>9}")
for r in results:
    print(f"{r['command']:<26}{statistics.median(r['times']) * 1000:>10.1f}{(r['user'] + r['system']) * 1000:>9.1f}")
print(f"lumofind peak memory: {int(sys.argv[2]) / 1024:.1f} MB")
EOF
