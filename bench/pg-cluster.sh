# Sourced by the benchmarks that need a real PostgreSQL server: a throwaway cluster in a private work
# folder, on a free loopback port, stopped and removed when the script exits.
#
#   pg_cluster_prepare NAME   finds the server's programs and makes $work (NAME: the script, for errors)
#   pg_cluster_start          starts the cluster; then $port and the array psql (psql as postgres) are set
pg_cluster_prepare() {
  pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -x "$pgbin/initdb" ] || { echo "$1: PostgreSQL is not installed (scripts/bootstrap)" >&2; exit 1; }
  work=$(mktemp -d)
  chmod 755 "$work"
  as_pg=()
  [ "$(id -u)" = 0 ] && as_pg=(runuser -u postgres --)
  trap pg_cluster_cleanup EXIT
}

pg_cluster_cleanup() {
  [ -f "$work/pg/postmaster.pid" ] && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}

pg_cluster_start() {
  mkdir "$work/pg" "$work/sock"
  chmod 700 "$work/pg"
  touch "$work/pg.log"
  [ "$(id -u)" = 0 ] && chown postgres "$work/pg" "$work/sock" "$work/pg.log"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${as_pg[@]}" "$pgbin/initdb" -D "$work/pg" -U postgres -A trust >/dev/null
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $work/sock -c fsync=off -c max_locks_per_transaction=256" \
    start >/dev/null
  psql=("$pgbin/psql" -q -h 127.0.0.1 -p "$port" -U postgres)
}
