#!/usr/bin/env bash
# GIN over the index words (what PgStore uses) against pg_trgm over the same words as
# text, on a catalogue catalogue-bench.sh made: the page query (30 newest matches) and the
# capped count of the three search kinds, each run REPEAT times, median milliseconds as
# the server reports them (EXPLAIN ANALYZE's execution time).
#
#   bash bench/server/pg-trgm-compare.sh "postgresql://velmo@127.0.0.1:55433/songs1000000"
#
# It adds a table songs_trgm (id, words as ' w1 w2 ... ') with a trigram GIN index to
# that database the first time (minutes for a million songs); the catalogue itself is
# left as it is.
set -euo pipefail
DB="$1"
REPEAT="${REPEAT:-7}"
psql() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- /usr/bin/psql "$@"; else command psql "$@"; fi; }
psql -q "$DB" <<'SQL'
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE TABLE IF NOT EXISTS songs_trgm AS
  SELECT id, ' ' || array_to_string(tsvector_to_array(words), ' ') || ' ' AS words FROM songs;
CREATE INDEX IF NOT EXISTS songs_trgm_words ON songs_trgm USING gin(words gin_trgm_ops);
CREATE INDEX IF NOT EXISTS songs_trgm_id ON songs_trgm(id);
ANALYZE songs_trgm;
SQL
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_query() {  # sql
  for _ in $(seq "$REPEAT"); do
    psql -qAt "$DB" -c "EXPLAIN (ANALYZE, FORMAT JSON) $1" | python3 -c \
      'import json, sys; print(json.load(sys.stdin)[0]["Execution Time"])'
  done | median
}
printf '%-8s %-6s %12s %12s\n' term query "GIN ms" "pg_trgm ms"
for pair in "月光|'月光'|% 月光 %" "moo|'moo':*|% moo%" "雪松|'雪松'|% 雪松 %"; do
  IFS='|' read -r name tsq like <<<"$pair"
  printf '%-8s %-6s %12s %12s\n' "$name" page \
    "$(time_query "SELECT id FROM songs WHERE words @@ \$\$$tsq\$\$::tsquery ORDER BY id DESC LIMIT 30")" \
    "$(time_query "SELECT id FROM songs_trgm WHERE words LIKE \$\$$like\$\$ ORDER BY id DESC LIMIT 30")"
  printf '%-8s %-6s %12s %12s\n' "$name" count \
    "$(time_query "SELECT count(*) FROM (SELECT 1 FROM songs WHERE words @@ \$\$$tsq\$\$::tsquery LIMIT 1001) m")" \
    "$(time_query "SELECT count(*) FROM (SELECT 1 FROM songs_trgm WHERE words LIKE \$\$$like\$\$ LIMIT 1001) m")"
done
