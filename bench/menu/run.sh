#!/usr/bin/env bash
# The export form's selection of N movement rows, beside lurien-export on the
# same database: bench/export/run.sh prepares the database (every row on one
# date and company) and times the batch runner, then the database is served
# again and menu_selection_bench selects the date in the form.
#
#   bench/menu/run.sh [--build DIR] [--rows N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/default"
rows=1000000
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --rows) rows="$2"; shift 2 ;;
        *) echo "opción desconocida: $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d /tmp/lurien-bench-menu.XXXXXX)
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "== lurien-export (bench/export/run.sh)"
"$here/../export/run.sh" --build "$build" --rows "$rows" --engine sqlite --work "$work" --keep

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
"$build/bin/lurien-appserver" --db "sqlite:$work/bench_$rows.db" serve --listen "127.0.0.1:$port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q "escuchando" "$work/server.log" && break; sleep 0.1; done

echo
echo "== the form's selection (menu_selection_bench)"
mkdir -p "$work/Lurien/dozu/nm/wrk"
LURIEN_ROOT="$work/Lurien" LURIEN_REGISTRY_FILE="$work/registry.ini" \
LURIEN_BENCH_SERVER="127.0.0.1:$port" LURIEN_BENCH_PASSWORD="bench-export" \
LURIEN_BENCH_DATE="2000-01-03" /usr/bin/time -v -o "$work/time.log" \
    "$build/bench/menu_selection_bench" 2>"$work/bench.log"
awk -F': ' '/Maximum resident set size/ {printf "client peak memory: %d MiB\n", $2/1024}' "$work/time.log"
