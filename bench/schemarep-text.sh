#!/usr/bin/env bash
# schemarep-report's text formats (markdown, csv, json, html, dot, svg) and its PDF beside `pg_dump --schema-only`
# on the same databases of a real PostgreSQL server (a throwaway cluster on a loopback port, started and
# removed here), measured in one run:
#
#   - the monitoring server's real schema (173 tables, table_structure_expert/tests/data);
#   - 1,000 generated tables of 20 fields, each with a foreign key;
#   - the start-up floor, `--list-tables` on the real schema.
#
#   bench/schemarep-text.sh [BUILD_DIR]    (a Release build; SCHEMAREP_BENCH_RUNS sets the runs, 5)
set -euo pipefail
build=${1:-build-release}
runs=${SCHEMAREP_BENCH_RUNS:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
report=$(realpath "$build/table_structure_expert/schemarep-report")
[ -x "$report" ] || { echo "schemarep-text.sh: build schemarep-report first ($report)" >&2; exit 1; }
for tool in hyperfine python3 dot; do
  command -v "$tool" >/dev/null || { echo "schemarep-text.sh: $tool is not installed (scripts/bootstrap)" >&2; exit 1; }
done
source "$(dirname "$0")/pg-cluster.sh"
pg_cluster_prepare schemarep-text.sh

# 1,000 tables of 20 fields: a key, texts, numbers, dates, a decimal, a default, and a foreign key to
# the table before.
python3 - "$work/generated.sql" <<'PY'
import sys
types = ["INTEGER", "VARCHAR(40)", "DATE", "NUMERIC(12,2)", "TEXT", "VARCHAR(12) NOT NULL DEFAULT ''",
         "DOUBLE PRECISION", "SMALLINT", "TIMESTAMP", "BOOLEAN"]
with open(sys.argv[1], "w") as out:
    out.write("BEGIN;\n")
    for t in range(1000):
        cols = ["id INTEGER NOT NULL"] + [f"field_{f:02d} {types[f % len(types)]}" for f in range(1, 20)]
        ref = f", FOREIGN KEY (field_10) REFERENCES table_{t - 1:04d} (id)" if t else ""
        out.write(f"CREATE TABLE table_{t:04d} ({', '.join(cols)}, PRIMARY KEY (id){ref});\n")
    out.write("COMMIT;\n")
PY

pg_cluster_start
"${psql[@]}" -c "CREATE DATABASE zabbix" -c "CREATE DATABASE generated" postgres
"${psql[@]}" -f "$here/table_structure_expert/tests/data/zabbix-server-pgsql.sql" zabbix >/dev/null
"${psql[@]}" -f "$work/generated.sql" generated >/dev/null
: >"$work/aliases.ini"
for db in zabbix generated; do
  printf '[%s]\nDriver = POSTGRESQL\nConnection = host=127.0.0.1 port=%s user=postgres dbname=%s\n\n' \
    "$db" "$port" "$db" >>"$work/aliases.ini"
done
export LUMO_DB_ALIASES=$work/aliases.ini

# One checked run first: every table is described.
for db in zabbix generated; do
  want=$("${psql[@]}" -At -c "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'" "$db")
  got=$("$report" --alias "$db" --format csv --output - | tail -n +2 | cut -d, -f1 | sort -u | wc -l)
  [ "$got" = "$want" ] || { echo "schemarep-text.sh: $db: $got tables described, not $want" >&2; exit 1; }
done

commands=(-n "schemarep-report --list-tables (start-up floor), zabbix" "$report --list-tables --alias zabbix")
for db in zabbix generated; do
  commands+=(-n "pg_dump --schema-only, $db"
    "$pgbin/pg_dump --schema-only -h 127.0.0.1 -p $port -U postgres -f $work/$db.dump.sql $db")
  for format in markdown csv json html dot svg; do
    commands+=(-n "schemarep-report --format $format, $db"
      "$report --alias $db --format $format --output $work/$db.$format")
  done
  commands+=(-n "schemarep-report --pdf, $db" "$report --alias $db --pdf $work/$db.pdf")
done
hyperfine --style basic --warmup 1 --runs "$runs" --export-markdown "$work/results.md" "${commands[@]}" >&2
cat "$work/results.md"
