#!/usr/bin/env bash
# The demo on a fresh Debian 12 machine: packages, build, the private database cluster with a
# demo database, the marketplace simulator on loopback, and the program in automatic mode.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VTQ_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
export VTQ_PG_DIR=$(grep '^VTQ_PG_DIR:' "$build/CMakeCache.txt" | cut -d= -f2)
export VTQ_PG_PORT=$(grep '^VTQ_PG_PORT:' "$build/CMakeCache.txt" | cut -d= -f2)
export VTQ_PG_USER=$(grep '^VTQ_PG_USER:' "$build/CMakeCache.txt" | cut -d= -f2)
export VTQ_PG_PASSWORD=$(grep '^VTQ_PG_PASSWORD:' "$build/CMakeCache.txt" | cut -d= -f2)
bash "$root/scripts/pgcluster.sh" start
bash "$root/scripts/pgcluster.sh" createdb vtq_demo
# The demo catalogue, read from standard input: as root psql runs as the server's user, who may
# not reach a file in the checkout.
bash "$root/scripts/pgcluster.sh" psql -d vtq_demo -f - <"$root/db/demo/catalogo.sql"
bash "$root/scripts/pgcluster.sh" psql -d vtq_demo -f - <"$root/db/demo/pedidos.sql"
bash "$root/scripts/pgcluster.sh" psql -d vtq_demo -f - <"$root/db/demo/pesquisas.sql"

demo="$build/demo"
mkdir -p "$demo"
sim_port=18080
sim_pid=""
if [ -x "$build/tools/marketplace-sim/marketplace-sim" ]; then
  "$build/tools/marketplace-sim/marketplace-sim" --port "$sim_port" --token token-sandbox-demo --seed-demo \
    >"$demo/simulator.log" 2>&1 &
  sim_pid=$!
fi
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true' EXIT INT TERM

# The installation settings of the demo: private file (the password is honoured only then).
settings="$demo/VTQKR7052.ini"
umask 077
cat >"$settings" <<INI
[database]
driver=QPSQL
host=127.0.0.1
port=$VTQ_PG_PORT
database=vtq_demo
user=$VTQ_PG_USER
password=$VTQ_PG_PASSWORD
INI
export VTQ_SETTINGS="$settings"
export VTQ_SPOOL_DIR="$demo/spool"
mkdir -p "$VTQ_SPOOL_DIR"

# The engine without windows first: how the configuration resolves every endpoint key.
"$build/src/app/vtq-sync-once" || echo "vtq-sync-once: some endpoint keys do not resolve"
# The window's nine workers then move the demo catalogue and orders: one pass of a queue by hand is
# "vtq-sync-once <queue>".
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: running under Xvfb"
  xvfb-run -a "$build/src/app/VTQKR7052" -i "$@"
else
  "$build/src/app/VTQKR7052" -i "$@"
fi
