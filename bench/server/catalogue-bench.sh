#!/usr/bin/env bash
# The server's costs against the catalogue's size: velmo-server on generated catalogues of
# 100 000 and 1 000 000 songs, in SQLite and in PostgreSQL, loaded by wrk with 1 and 50
# connections (VELMO_BENCH_CLIENTS) on the start page and three kinds of search.
#
#   bash bench/server/catalogue-bench.sh BUILD [WORK]
#
# BUILD holds bin/velmo-server and bench/make_catalogue (cmake -DVELMO_BENCH=ON). WORK
# (default BUILD/bench-catalogues) keeps the catalogues between runs: the first run makes
# them (about 15 minutes on two cores), later runs reuse them. PostgreSQL is Debian's,
# started here in WORK on a private port (as the "nobody" user when run as root) and
# stopped at the end. Each line: store, songs, path, clients, requests/s, p99, the
# server's own processor time per request (user + system, from /proc; what a machine
# shared with other work does not inflate), load.
set -euo pipefail
BUILD="$(cd "${1:-build}" && pwd)"
WORK="${2:-$BUILD/bench-catalogues}"
SECONDS_EACH="${VELMO_BENCH_SECONDS:-10}"
CLIENTS="${VELMO_BENCH_CLIENTS:-1 50}"
SIZES="${VELMO_BENCH_SIZES:-100000 1000000}"
STORES="${VELMO_BENCH_STORES:-sqlite postgresql}"
SERVER="$BUILD/bin/velmo-server"
MAKER="$BUILD/bench/make_catalogue"
PGBIN="$(pg_config --bindir 2>/dev/null || ls -d /usr/lib/postgresql/*/bin | tail -1)"
PGPORT="${VELMO_BENCH_PG_PORT:-55433}"
command -v wrk >/dev/null || { echo "catalogue-bench: wrk is missing (apt-get install wrk)"; exit 1; }
mkdir -p "$WORK"

as_pg() {  # PostgreSQL refuses to run as root
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  if [ -f "$WORK/pg/data/postmaster.pid" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null || true
  fi
}
trap cleanup EXIT

start_postgres() {
  if [ ! -d "$WORK/pg/data" ]; then
    mkdir -p "$WORK/pg"
    [ "$(id -u)" -eq 0 ] && chown nobody "$WORK/pg"
    as_pg "$PGBIN/initdb" -D "$WORK/pg/data" -U velmo --auth=trust -E UTF8 --locale=C.UTF-8 \
      --no-sync >/dev/null
  fi
  # Sized for a shared two-core machine with 24 GB: the catalogues fit in memory.
  as_pg "$PGBIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w -o \
    "-p $PGPORT -k $WORK/pg -c listen_addresses=127.0.0.1 -c shared_buffers=1GB -c max_connections=200" \
    start >/dev/null
}

db_of() {  # store size
  if [ "$1" = sqlite ]; then echo "$WORK/sqlite-$2.db"; else echo "postgresql://velmo@127.0.0.1:$PGPORT/songs$2"; fi
}

make_catalogue() {  # store size
  local db; db="$(db_of "$1" "$2")"
  if [ "$1" = postgresql ]; then
    as_pg "$PGBIN/psql" -q -h 127.0.0.1 -p "$PGPORT" -U velmo -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = 'songs$2'" | grep -q 1 && [ -f "$WORK/pg-$2.done" ] && return
    as_pg "$PGBIN/psql" -q -h 127.0.0.1 -p "$PGPORT" -U velmo -d postgres \
      -c "DROP DATABASE IF EXISTS songs$2" -c "CREATE DATABASE songs$2" >/dev/null
    "$MAKER" --db "$db" --songs "$2"
    as_pg "$PGBIN/psql" -q -h 127.0.0.1 -p "$PGPORT" -U velmo -d "songs$2" -c "VACUUM ANALYZE" >/dev/null
    touch "$WORK/pg-$2.done"
  else
    [ -f "$WORK/sqlite-$2.done" ] && return
    rm -f "$db" "$db-wal" "$db-shm"
    "$MAKER" --db "$db" --songs "$2"
    touch "$WORK/sqlite-$2.done"
  fi
}

urlencode() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$1"; }
PATHS=("/index_sh.asp"
       "/api/search?q=$(urlencode 月光)"
       "/api/search?q=moo"
       "/api/search?q=$(urlencode 雪松)")

cpu_ticks() {  # pid: user + system clock ticks so far
  awk '{print $14 + $15}' "/proc/$1/stat"
}

measure() {  # store size
  local port out
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  "$SERVER" --db "$(db_of "$1" "$2")" --listen "127.0.0.1:$port" --quiet >/dev/null &
  server_pid=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/soft/update.xml" >/dev/null && break; sleep 0.1; done
  for path in "${PATHS[@]}"; do
    for c in $CLIENTS; do
      wrk -t "$(( c < 2 ? 1 : 2 ))" -c "$c" -d 2 "http://127.0.0.1:$port$path" >/dev/null  # warm up
      cpu_before=$(cpu_ticks "$server_pid")
      out=$(wrk -t "$(( c < 2 ? 1 : 2 ))" -c "$c" -d "$SECONDS_EACH" --latency "http://127.0.0.1:$port$path")
      cpu_after=$(cpu_ticks "$server_pid")
      requests=$(awk '/requests in/ {print $1}' <<<"$out")
      printf '%-10s %8s  %-40s %4s  %10s req/s  p99 %8s  cpu %6s us/req  errors %s  load %s\n' "$1" "$2" \
        "$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.argv[1]))' "$path")" "$c" \
        "$(awk '/Requests\/sec/ {print $2}' <<<"$out")" "$(awk '$1 == "99%" {print $2}' <<<"$out")" \
        "$(( (cpu_after - cpu_before) * 1000000 / $(getconf CLK_TCK) / (requests > 0 ? requests : 1) ))" \
        "$(grep -Eo 'Non-2xx or 3xx responses: [0-9]+|Socket errors.*' <<<"$out" | tr '\n' ' ' || true)" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    done
  done
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
}

case " $STORES " in *" postgresql "*) start_postgres ;; esac
for store in $STORES; do for size in $SIZES; do make_catalogue "$store" "$size"; done; done
[ "${VELMO_BENCH_PREPARE_ONLY:-}" = 1 ] && exit 0
for size in $SIZES; do for store in $STORES; do measure "$store" "$size"; done; done
