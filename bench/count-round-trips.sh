#!/usr/bin/env bash
# Statements per queue row and per order, from the private cluster's statement log.
#   bench/count-round-trips.sh COMMAND [ARGS...]
#   e.g. bench/count-round-trips.sh build/bench/orders/bench-orders 200
#        bench/count-round-trips.sh build/bench/sync/bench-sync 1000 1000
# Runs COMMAND with log_statement=all (the cluster started when it is not running), then prints,
# per server session that removed queue rows or imported orders, its statements per row: all of
# them, and BEGIN, SAVEPOINT, RELEASE, COMMIT, ROLLBACK and the shape reads (WHERE 0 = 1) apart.
# A queue row is a DELETE from a catalogue or status queue table; an order is a call of the ERP's
# import procedure (ROW_REGEX and ORDER_REGEX override them, extended regular expressions).
# The server logs one line per statement, also for statements sent in one pipeline; round trips
# leave out the brackets the session pipelines with their statement (and the read-transaction
# check, "txid_current_if_assigned"). Last, all sessions together over the command's run, and per
# second (an idle run: e.g. the program in automatic mode under `timeout 60`).
set -euo pipefail
[ $# -ge 1 ] || { sed -n 2,13p "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
cluster="$here/../scripts/pgcluster.sh"
: "${ROW_REGEX:=DELETE FROM VTQTBL_(FILA(CATEGORIA|MARCA|VARIACAO|PRODUTO|PRECO|ESTOQUE)|STATUSPEDIDO)_ANYMARKET }"
: "${ORDER_REGEX:=importarpedido}"

eval "$("$cluster" env)"
bindir=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v pg_ctl)")
as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
admin() { as_owner "$bindir/psql" -X -q -At -h "$VTQ_PG_DIR" -p "$VTQ_PG_PORT" -U postgres -d postgres -c "$1" >/dev/null; }

started=0
if ! "$cluster" status; then "$cluster" start --owned >/dev/null; started=1; fi
log="$VTQ_PG_DIR/server.log"
restore() {
  admin "ALTER SYSTEM RESET log_statement"
  admin "ALTER SYSTEM RESET log_line_prefix"
  admin "SELECT pg_reload_conf()"
  if [ "$started" = 1 ]; then "$cluster" stop >/dev/null; fi
}
trap restore EXIT
admin "ALTER SYSTEM SET log_statement = 'all'"
admin "ALTER SYSTEM SET log_line_prefix = 'rt %p %d '"
admin "SELECT pg_reload_conf()"
sleep 0.5
from=$(($(stat -c %s "$log") + 1))

rc=0
t0=$(date +%s.%N)
"$@" || rc=$?
t1=$(date +%s.%N)

tail -c +"$from" "$log" | awk -v rowre="$ROW_REGEX" -v orderre="$ORDER_REGEX" -v secs="$(echo "$t1 - $t0" | bc)" '
  $1 == "rt" && $4 == "LOG:" && ($5 == "statement:" || $5 == "execute") {
    pid = $2; db[pid] = $3
    sql = $0; sub(/^rt [0-9]+ [^ ]+ LOG:  (statement|execute [^:]*): /, "", sql)
    n[pid]++
    u = toupper(sql)
    check = u ~ /TXID_CURRENT_IF_ASSIGNED/
    bracket = u ~ /^(BEGIN|START TRANSACTION|SAVEPOINT|RELEASE|COMMIT)/ || check
    # The session sends a statement'"'"'s BEGIN, savepoint, release or commit with it, in one pipeline,
    # through the extended protocol ("execute"); one sent alone goes by the simple protocol.
    if (!(bracket && $5 == "execute")) trips[pid]++
    if (u ~ /^(BEGIN|START TRANSACTION)/) k[pid, "BEGIN"]++
    else if (u ~ /^SAVEPOINT/) k[pid, "SAVEPOINT"]++
    else if (u ~ /^RELEASE/) k[pid, "RELEASE"]++
    else if (u ~ /^COMMIT/) k[pid, "COMMIT"]++
    else if (u ~ /^ROLLBACK/) k[pid, "ROLLBACK"]++
    else if (u ~ /WHERE 0 = 1/) k[pid, "shape"]++
    all++; if (!(bracket && $5 == "execute")) alltrips++
    if (u ~ /^(BEGIN|START TRANSACTION)/) allk["BEGIN"]++
    else if (u ~ /^COMMIT/) allk["COMMIT"]++
    else if (u ~ /^ROLLBACK/) allk["ROLLBACK"]++
    else if (check) allk["check"]++
    if (u ~ toupper(rowre)) rows[pid]++
    if (tolower(sql) ~ tolower(orderre)) orders[pid]++
  }
  END {
    printf "%-8s %-28s %-7s %6s %10s %7s %7s %7s %9s %7s %7s %8s %6s\n", "session", "database", "per", "units",
           "statements", "per", "trips", "BEGIN", "SAVEPOINT", "RELEASE", "COMMIT", "ROLLBACK", "shape"
    for (pid in n) {
      unit = ""; u = 0
      if (orders[pid] > 0) { unit = "order"; u = orders[pid] }
      else if (rows[pid] > 0) { unit = "row"; u = rows[pid] }
      if (u == 0) { other += n[pid]; continue }
      printf "%-8s %-28s %-7s %6d %10d %7.1f %7.1f %7.1f %9.1f %7.1f %7.1f %8.1f %6.1f\n", pid, db[pid], unit, u, n[pid],
             n[pid] / u, trips[pid] / u, k[pid, "BEGIN"] / u, k[pid, "SAVEPOINT"] / u, k[pid, "RELEASE"] / u, k[pid, "COMMIT"] / u,
             k[pid, "ROLLBACK"] / u, k[pid, "shape"] / u
    }
    printf "statements of sessions with neither: %d\n", other
    print "(statements as the server logs them, one line each also when pipelined; trips: round trips, the"
    print " BEGIN, SAVEPOINT, RELEASE and COMMIT sent in a statement'"'"'s pipeline not counted)"
    printf "all sessions, %.1f s: %d statements (%.2f/s), %d round trips (%.2f/s); BEGIN %d, COMMIT %d, ROLLBACK %d, read-transaction check %d\n",
           secs, all, all / secs, alltrips, alltrips / secs, allk["BEGIN"], allk["COMMIT"], allk["ROLLBACK"], allk["check"]
  }'
exit "$rc"
