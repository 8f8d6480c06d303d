#!/usr/bin/env bash
# schemarep-report on 1,000 tables of 20 fields each, from a SQLite file and from a real PostgreSQL
# server (a throwaway cluster on a loopback port, started and removed here): collecting every
# structure and writing the whole structure report as PDF, measured beside the engines' own schema
# dumps (`sqlite3 .schema` and `pg_dump --schema-only`, each into a file) in the same run.
#
#   bench/schemarep.sh [BUILD_DIR]     (a Release build; SCHEMAREP_BENCH_RUNS sets the runs, 5)
set -euo pipefail
build=${1:-build-release}
runs=${SCHEMAREP_BENCH_RUNS:-5}
report=$(realpath "$build/table_structure_expert/schemarep-report")
[ -x "$report" ] || { echo "schemarep.sh: build schemarep-report first ($report)" >&2; exit 1; }
for tool in hyperfine sqlite3 pdftotext python3; do
  command -v "$tool" >/dev/null || { echo "schemarep.sh: $tool is not installed (scripts/bootstrap)" >&2; exit 1; }
done
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$pgbin/initdb" ] || { echo "schemarep.sh: PostgreSQL is not installed (scripts/bootstrap)" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
as_pg=()
[ "$(id -u)" = 0 ] && as_pg=(runuser -u postgres --)
cleanup() {
  [ -f "$work/pg/postmaster.pid" ] && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# 1,000 tables of 20 fields: a key, texts of several sizes, numbers, dates, a decimal.
python3 - "$work/schema.sql" <<'EOF'
import sys
types = ["INTEGER", "VARCHAR(40)", "DATE", "NUMERIC(12,2)", "TEXT", "VARCHAR(12)", "DOUBLE PRECISION",
         "SMALLINT", "TIMESTAMP", "BOOLEAN"]
with open(sys.argv[1], "w") as out:
    out.write("BEGIN;\n")
    for t in range(1000):
        cols = ["id INTEGER NOT NULL"] + [f"field_{f:02d} {types[f % len(types)]}" for f in range(1, 20)]
        out.write(f"CREATE TABLE table_{t:04d} ({', '.join(cols)}, PRIMARY KEY (id));\n")
    out.write("COMMIT;\n")
EOF

sqlite3 "$work/bench.db" <"$work/schema.sql"

mkdir "$work/pg" "$work/sock"
chmod 700 "$work/pg"
touch "$work/pg.log"
[ "$(id -u)" = 0 ] && chown postgres "$work/pg" "$work/sock" "$work/pg.log"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as_pg[@]}" "$pgbin/initdb" -D "$work/pg" -U postgres -A trust >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $work/sock -c fsync=off" start >/dev/null
psql=("$pgbin/psql" -q -h 127.0.0.1 -p "$port" -U postgres)
"${psql[@]}" -c "CREATE DATABASE bench" postgres
"${psql[@]}" -f "$work/schema.sql" bench >/dev/null

cat >"$work/aliases.ini" <<EOF
[BenchLite]
Driver = SQLITE
Path = $work/bench.db

[BenchPg]
Driver = POSTGRESQL
Connection = host=127.0.0.1 port=$port user=postgres dbname=bench
EOF
export LUMO_DB_ALIASES=$work/aliases.ini QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96

# One checked run first: the report holds every table.
"$report" --alias BenchLite --pdf "$work/lite.pdf"
pages=$(pdftotext "$work/lite.pdf" - | grep -c '^Table Name:' || true)
[ "$pages" = 1000 ] || { echo "schemarep.sh: the SQLite report shows $pages tables, not 1000" >&2; exit 1; }
"$report" --alias BenchPg --pdf "$work/pg.pdf"

hyperfine -N --style basic --warmup 1 --runs "$runs" --export-markdown "$work/result.md" \
  -n "schemarep-report, SQLite, 1000 tables -> PDF" "$report --alias BenchLite --pdf $work/lite.pdf" \
  -n "sqlite3 .schema -> file" "sqlite3 $work/bench.db '.output $work/lite.sql' .schema" \
  -n "schemarep-report, PostgreSQL, 1000 tables -> PDF" "$report --alias BenchPg --pdf $work/pg.pdf" \
  -n "pg_dump --schema-only -> file" \
  "$pgbin/pg_dump --schema-only -h 127.0.0.1 -p $port -U postgres -f $work/pg.sql bench"
cat "$work/result.md"
echo "report: $(pdfinfo "$work/lite.pdf" 2>/dev/null | awk '/^Pages/ {print $2}') pages, $(stat -c %s "$work/lite.pdf") bytes"
