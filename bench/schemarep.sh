#!/usr/bin/env bash
# schemarep-report on generated schemas of 20 fields a table, from a SQLite file and from a real
# PostgreSQL server (a throwaway cluster on a loopback port, started and removed here), measured in
# one run beside the engines' own schema dumps (`sqlite3 .schema`, `pg_dump --schema-only`) and
# Debian's PostgreSQL schema documenter (`postgresql_autodoc`, HTML), each writing a file:
#
#   - the whole report of 1,000 tables (collecting every structure and writing the PDF);
#   - the same of 5,000 tables, to set beside 5.5 x the 1,000-table time;
#   - three tables of the 5,000-table database, as a user picks a few tables of a large one.
#
#   bench/schemarep.sh [BUILD_DIR]     (a Release build; SCHEMAREP_BENCH_RUNS sets the runs, 5;
#                                       SCHEMAREP_BENCH_TABLES the sizes, "1000 5000")
set -euo pipefail
build=${1:-build-release}
runs=${SCHEMAREP_BENCH_RUNS:-5}
read -r -a sizes <<<"${SCHEMAREP_BENCH_TABLES:-1000 5000}"
report=$(realpath "$build/table_structure_expert/schemarep-report")
[ -x "$report" ] || { echo "schemarep.sh: build schemarep-report first ($report)" >&2; exit 1; }
for tool in hyperfine sqlite3 pdftotext python3 postgresql_autodoc; do
  command -v "$tool" >/dev/null || { echo "schemarep.sh: $tool is not installed (scripts/bootstrap)" >&2; exit 1; }
done
source "$(dirname "$0")/pg-cluster.sh"
pg_cluster_prepare schemarep.sh

# N tables of 20 fields: a key, texts of several sizes, numbers, dates, a decimal.
python3 - "$work" "${sizes[@]}" <<'PY'
import sys
types = ["INTEGER", "VARCHAR(40)", "DATE", "NUMERIC(12,2)", "TEXT", "VARCHAR(12)", "DOUBLE PRECISION",
         "SMALLINT", "TIMESTAMP", "BOOLEAN"]
for n in map(int, sys.argv[2:]):
    with open(f"{sys.argv[1]}/schema{n}.sql", "w") as out:
        out.write("BEGIN;\n")
        for t in range(n):
            cols = ["id INTEGER NOT NULL"] + [f"field_{f:02d} {types[f % len(types)]}" for f in range(1, 20)]
            out.write(f"CREATE TABLE table_{t:04d} ({', '.join(cols)}, PRIMARY KEY (id));\n")
        out.write("COMMIT;\n")
PY

pg_cluster_start
: >"$work/aliases.ini"
for n in "${sizes[@]}"; do
  sqlite3 "$work/bench$n.db" <"$work/schema$n.sql"
  "${psql[@]}" -c "CREATE DATABASE bench$n" postgres
  "${psql[@]}" -f "$work/schema$n.sql" "bench$n" >/dev/null
  printf '[Lite%s]\nDriver = SQLITE\nPath = %s\n\n[Pg%s]\nDriver = POSTGRESQL\nConnection = %s\n\n' \
    "$n" "$work/bench$n.db" "$n" "host=127.0.0.1 port=$port user=postgres dbname=bench$n" >>"$work/aliases.ini"
done
export LUMO_DB_ALIASES=$work/aliases.ini QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96

# One checked run first: the report holds every table.
first=${sizes[0]}
"$report" --alias "Lite$first" --pdf "$work/lite.pdf"
shown=$(pdftotext "$work/lite.pdf" - | grep -c '^Table Name:' || true)
[ "$shown" = "$first" ] || { echo "schemarep.sh: the SQLite report shows $shown tables, not $first" >&2; exit 1; }
echo "report of $first tables: $(pdfinfo "$work/lite.pdf" 2>/dev/null | awk '/^Pages/ {print $2}') pages," \
  "$(stat -c %s "$work/lite.pdf") bytes"

commands=()
for n in "${sizes[@]}"; do
  commands+=(
    -n "schemarep-report, SQLite, $n tables -> PDF" "$report --alias Lite$n --pdf $work/lite$n.pdf"
    -n "sqlite3 .schema, $n tables -> file" "sqlite3 $work/bench$n.db '.output $work/lite$n.sql' .schema"
    -n "schemarep-report, PostgreSQL, $n tables -> PDF" "$report --alias Pg$n --pdf $work/pg$n.pdf"
    -n "pg_dump --schema-only, $n tables -> file"
    "$pgbin/pg_dump --schema-only -h 127.0.0.1 -p $port -U postgres -f $work/pg$n.sql bench$n"
    -n "postgresql_autodoc, $n tables -> HTML"
    "postgresql_autodoc -d bench$n -h 127.0.0.1 -p $port -u postgres -t html -f $work/autodoc$n"
  )
done
last=${sizes[-1]}
few="--table table_0001 --table table_0002 --table table_0003"
commands+=(
  -n "schemarep-report, SQLite, 3 tables of $last -> PDF" "$report --alias Lite$last $few --pdf $work/few.pdf"
  -n "schemarep-report, PostgreSQL, 3 tables of $last -> PDF" "$report --alias Pg$last $few --pdf $work/few.pdf"
)

hyperfine -N --style basic --warmup 1 --runs "$runs" --export-markdown "$work/result.md" "${commands[@]}"
cat "$work/result.md"
