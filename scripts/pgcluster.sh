#!/usr/bin/env bash
# The project's private PostgreSQL cluster (never the system's default one).
#   pgcluster.sh start [--owned]  create once, start, (re)build the template database
#   pgcluster.sh stop [--force]   stop cleanly; without --force only a cluster that start --owned brought up
#   pgcluster.sh status     exit 0 when running
#   pgcluster.sh createdb NAME   fresh database cloned from the template
#   pgcluster.sh psql [ARGS...]  psql as the owner role
# Settings (environment): VTQ_PG_DIR, VTQ_PG_PORT, VTQ_PG_USER, VTQ_PG_PASSWORD.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
tag=$(printf '%s' "$root" | md5sum | cut -c1-8)
: "${VTQ_PG_DIR:=${TMPDIR:-/tmp}/vtq-pg-$tag}"
: "${VTQ_PG_PORT:=$(( 0x${tag:0:4} % 2000 + 25432 ))}"
: "${VTQ_PG_USER:=vtq}"
: "${VTQ_PG_PASSWORD:=vtq}"
template=vtq_template
bindir=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v pg_ctl)")
data="$VTQ_PG_DIR/data"

# The server refuses to run as root: run it as postgres, in a directory that user can reach.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
psql_admin() { as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$VTQ_PG_DIR" -p "$VTQ_PG_PORT" -U postgres "$@"; }
psql_owner() { as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$VTQ_PG_DIR" -p "$VTQ_PG_PORT" -U "$VTQ_PG_USER" "$@"; }

running() { as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; }

init_cluster() {
  mkdir -p "$VTQ_PG_DIR"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$VTQ_PG_DIR"
  chmod 700 "$VTQ_PG_DIR"
  as_owner "$bindir/initdb" -D "$data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >"$VTQ_PG_DIR/initdb.log"
  tz=$(cat /etc/timezone 2>/dev/null || echo UTC)
  cat >>"$data/postgresql.conf" <<CONF
port = $VTQ_PG_PORT
listen_addresses = '127.0.0.1'
unix_socket_directories = '$VTQ_PG_DIR'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
timezone = '$tz'
log_min_messages = warning
CONF
}

build_template() {
  psql_admin -d postgres >/dev/null <<SQL
DO \$\$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$VTQ_PG_USER') THEN
    CREATE ROLE "$VTQ_PG_USER" LOGIN CREATEDB;
  END IF;
END\$\$;
ALTER ROLE "$VTQ_PG_USER" PASSWORD '$VTQ_PG_PASSWORD';
ALTER ROLE "$VTQ_PG_USER" SET search_path = public, oracompat, oracle, pg_catalog;
SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '$template';
SQL
  psql_admin -d postgres -f - <"$root/db/standin/papeis.sql" >/dev/null
  psql_admin -d postgres -c "ALTER DATABASE $template IS_TEMPLATE false" >/dev/null 2>&1 || true
  psql_admin -d postgres -c "DROP DATABASE IF EXISTS $template"
  psql_admin -d postgres -c "CREATE DATABASE $template OWNER \"$VTQ_PG_USER\""
  psql_admin -d "$template" <<'SQL'
CREATE EXTENSION orafce;
GRANT USAGE ON SCHEMA oracle TO PUBLIC;
DO $$DECLARE f regprocedure;
BEGIN
  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE n.nspname = 'oracle' AND p.proname = 'nvl' LOOP
    EXECUTE format('ALTER EXTENSION orafce DROP FUNCTION %s', f);
    EXECUTE format('DROP FUNCTION %s', f);
  END LOOP;
END$$;
SQL
  for f in "$root"/db/standin/[0-9]*.sql; do
    psql_owner -d "$template" -f - <"$f" >/dev/null
  done
  psql_admin -d postgres -c "ALTER DATABASE $template IS_TEMPLATE true"
}

case "${1:-}" in
  start)
    [ -f "$data/PG_VERSION" ] || init_cluster
    if ! running; then
      as_owner "$bindir/pg_ctl" -D "$data" -l "$VTQ_PG_DIR/server.log" -w -t 60 start >/dev/null
      # CTest's start owns the cluster it brings up; its stop leaves any other running.
      if [ "${2:-}" = "--owned" ]; then touch "$VTQ_PG_DIR/started-here"; fi
    fi
    build_template
    echo "cluster running: dir $VTQ_PG_DIR port $VTQ_PG_PORT"
    ;;
  stop)
    if [ "${2:-}" != "--force" ] && [ ! -f "$VTQ_PG_DIR/started-here" ]; then
      echo "cluster left running (it was running before this start)"
      exit 0
    fi
    if [ -f "$data/PG_VERSION" ] && running; then
      as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
    rm -f "$VTQ_PG_DIR/started-here"
    echo "cluster stopped"
    ;;
  status) running ;;
  createdb)
    name=${2:?database name}
    psql_owner -d postgres -c "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE)" -c "CREATE DATABASE \"$name\" TEMPLATE $template"
    ;;
  psql) shift; psql_owner "$@" ;;
  env) echo "VTQ_PG_DIR=$VTQ_PG_DIR VTQ_PG_PORT=$VTQ_PG_PORT VTQ_PG_USER=$VTQ_PG_USER" ;;
  *) echo "usage: $0 start|stop|status|createdb NAME|psql ARGS|env" >&2; exit 2 ;;
esac
