#!/usr/bin/env bash
# Two velmo-server processes on one PostgreSQL catalogue behind nginx (nginx-velmo.conf),
# against one process alone: wrk on the start page and a search through each. Uses the
# PostgreSQL cluster and catalogue catalogue-bench.sh made (run that first).
#
#   bash bench/server/nginx-bench.sh BUILD [SONGS]
set -euo pipefail
BUILD="$(cd "${1:-build}" && pwd)"
SONGS="${2:-1000000}"
WORK="$BUILD/bench-catalogues"
HERE="$(cd "$(dirname "$0")" && pwd)"
SECONDS_EACH="${VELMO_BENCH_SECONDS:-10}"
PGBIN="$(pg_config --bindir 2>/dev/null || ls -d /usr/lib/postgresql/*/bin | tail -1)"
PGPORT="${VELMO_BENCH_PG_PORT:-55433}"
DB="postgresql://velmo@127.0.0.1:$PGPORT/songs$SONGS"
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

pids=()
NGINX_DIR="$(mktemp -d)"
cleanup() {
  [ -f "$NGINX_DIR/nginx.pid" ] && kill "$(cat "$NGINX_DIR/nginx.pid")" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  as_pg "$PGBIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$NGINX_DIR"
}
trap cleanup EXIT
as_pg "$PGBIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w -o \
  "-p $PGPORT -k $WORK/pg -c listen_addresses=127.0.0.1 -c shared_buffers=1GB -c max_connections=200" \
  start >/dev/null

P1=$(free_port); P2=$(free_port); P=$(free_port)
for port in "$P1" "$P2"; do
  "$BUILD/bin/velmo-server" --db "$DB" --listen "127.0.0.1:$port" --quiet >/dev/null &
  pids+=($!)
done
sed -e "s|@WORK@|$NGINX_DIR|g" -e "s|@PORT1@|$P1|" -e "s|@PORT2@|$P2|" -e "s|@PORT@|$P|" \
  "$HERE/nginx-velmo.conf" >"$NGINX_DIR/nginx.conf"
nginx -c "$NGINX_DIR/nginx.conf" -e "$NGINX_DIR/nginx-error.log"
for port in "$P1" "$P2" "$P"; do
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/soft/update.xml" >/dev/null && break; sleep 0.1; done
done

# What one process is told, the other knows: a hit through nginx shows on both.
id=$(curl -s "http://127.0.0.1:$P/api/search?q=moo&limit=1" | python3 -c 'import json,sys; print(json.load(sys.stdin)["items"][0]["key"])')
before=$(curl -s "http://127.0.0.1:$P1/api/songs/$id" | python3 -c 'import json,sys; print(json.load(sys.stdin)["hits"])')
for _ in 1 2 3 4; do curl -sf "http://127.0.0.1:$P/mpost/hot.asp?id=$id" >/dev/null; done
for port in "$P1" "$P2"; do
  after=$(curl -s "http://127.0.0.1:$port/api/songs/$id" | python3 -c 'import json,sys; print(json.load(sys.stdin)["hits"])')
  echo "nginx-bench: song $id hits $before -> $after on the process at $port"
done

for path in "/index_sh.asp" "/api/search?q=%E6%9C%88%E5%85%89" "/api/search?q=moo"; do
  for target in "one process:$P1" "nginx, two processes:$P"; do
    for c in ${VELMO_BENCH_CLIENTS:-50}; do
      out=$(wrk -t 2 -c "$c" -d "$SECONDS_EACH" --latency "http://127.0.0.1:${target##*:}$path")
      printf '%-22s %-36s %4s  %10s req/s  p99 %8s  load %s\n' "${target%:*}" "$path" "$c" \
        "$(awk '/Requests\/sec/ {print $2}' <<<"$out")" "$(awk '$1 == "99%" {print $2}' <<<"$out")" \
        "$(cut -d' ' -f1-3 /proc/loadavg)"
    done
  done
done
