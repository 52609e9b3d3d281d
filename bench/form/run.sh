#!/usr/bin/env bash
# The export form's run in the menu against lurien-export on the same data.
#
# For each row count: bench/export/run.sh prepares a SQLite database of N
# movement rows on one date and company (and times the batch runner against
# the database tool); the database is served again on loopback, lurien-export
# writes the date's file, then form_run_bench logs in as the menu does, selects
# the same date in the export form and presses "Aceptar", under a private Xvfb
# display (the platform a user has: X, real painting) unless --platform
# offscreen. Prints the times, their ratio, the menu's peak memory and whether
# the two files are identical. A form run past --timeout seconds is stopped
# and reported as such.
#
#   bench/form/run.sh [--build DIR] [--rows N[,N...]] [--timeout SECONDS]
#                     [--platform xvfb|offscreen] [--work DIR] [--keep]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/default"
rows_list="300000,1000000"
timeout_s=900
platform="xvfb"
work=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --rows) rows_list="$2"; shift 2 ;;
        --timeout) timeout_s="$2"; shift 2 ;;
        --platform) platform="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "opción desconocida: $1" >&2; exit 2 ;;
    esac
done
case "$platform" in xvfb|offscreen) ;; *) echo "--platform: xvfb u offscreen" >&2; exit 2 ;; esac

appserver="$build/bin/lurien-appserver"
exporter="$build/bin/lurien-export"
driver="$build/bench/form_run_bench"
for program in "$appserver" "$exporter" "$driver"; do
    [ -x "$program" ] || { echo "falta $program (compile primero)" >&2; exit 2; }
done
[ -n "$work" ] || work=$(mktemp -d /tmp/lurien-bench-form.XXXXXX)
mkdir -p "$work"

password="bench-export"
process_date="2000-01-03"
server_pid=""
xvfb_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# A display of its own, so that nothing else on the machine paints on it.
if [ "$platform" = xvfb ]; then
    command -v Xvfb >/dev/null || { echo "falta Xvfb (paquete xvfb)" >&2; exit 2; }
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
else
    export QT_QPA_PLATFORM=offscreen
fi

source_dir=$(awk -F= '/^CMAKE_HOME_DIRECTORY:/ {print $2}' "$build/CMakeCache.txt")
commit="?"
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$source_dir" ]; then
    commit=$(git -C "$source_dir" rev-parse --short HEAD)
fi
echo "Máquina: $(nproc) núcleos, $(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo), $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
echo "Fecha: $(date -u '+%Y-%m-%d %H:%M UTC'); compilación: $build (fuentes $source_dir, commit $commit); plataforma: $QT_QPA_PLATFORM"
echo
echo "| filas | lurien-export (s) | forma: Aceptar → mensaje final (s) | razón | forma: Selección (s) | memoria pico lurien-menu (MiB) | antes de Aceptar (MiB) | pintados de la ventana de progreso | archivos idénticos | mensaje final | carga |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"

for rows in ${rows_list//,/ }; do
    # The database, as the export benchmark makes it (its own figures go to the log).
    "$here/../export/run.sh" --build "$build" --rows "$rows" --engine sqlite --work "$work" --keep \
        > "$work/export_bench_$rows.log" 2>&1

    port=$(free_port)
    "$appserver" --db "sqlite:$work/bench_$rows.db" serve --listen "127.0.0.1:$port" 2>"$work/server.log" &
    server_pid=$!
    for _ in $(seq 100); do grep -q "escuchando" "$work/server.log" && break; sleep 0.1; done
    load=$(cut -d' ' -f1-3 /proc/loadavg)

    batch="$work/lote_$rows.txt"
    echo "$password" > "$work/password"
    /usr/bin/time -v -o "$work/time.log" "$exporter" --server "127.0.0.1:$port" --user DEMOC \
        --password-stdin --company 1 --date "$process_date" --out "$batch" --separator , --quiet --again \
        < "$work/password" > "$work/export.log" 2>&1 || true
    batch_s=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.log" |
        awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')

    form="$work/forma_$rows.txt"
    rm -rf "$work/Lurien" "$work/registry.ini" "$work/form.json"
    mkdir -p "$work/Lurien/dozu/nm/wrk"
    status=0
    LURIEN_ROOT="$work/Lurien" LURIEN_REGISTRY_FILE="$work/registry.ini" \
    LURIEN_BENCH_SERVER="127.0.0.1:$port" LURIEN_BENCH_PASSWORD="$password" \
    LURIEN_BENCH_DATE="$process_date" LURIEN_BENCH_OUT="$form" \
        timeout "$timeout_s" "$driver" --benchmark_format=json --benchmark_out="$work/form.json" \
        > /dev/null 2>"$work/form.log" || status=$?

    kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""

    if [ "$status" = 124 ]; then
        printf '| %d | %.2f | > %d (detenida) | > %.0f | | | | | | | %s |\n' \
            "$rows" "$batch_s" "$timeout_s" "$(awk -v t="$timeout_s" -v b="$batch_s" 'BEGIN { print t / b }')" "$load"
    elif [ -s "$work/form.json" ]; then
        same="no"
        cmp -s "$batch" "$form" && same="sí ($(wc -l < "$form") líneas)"
        python3 - "$work/form.json" "$rows" "$batch_s" "$same" "$load" <<'PY'
import json, sys
path, rows, batch, same, load = sys.argv[1:]
run = json.load(open(path))["benchmarks"][0]
if run.get("error_occurred"):
    print(f"| {rows} | {float(batch):.2f} | error: {run.get('error_message')} | | | | | | | | {load} |")
    sys.exit(0)
form = run["real_time"]
print(f"| {rows} | {float(batch):.2f} | {form:.2f} | {form / float(batch):.2f} | {run['selection_s']:.2f} "
      f"| {run['peak_MiB']:.0f} | {run['peak_before_run_MiB']:.0f} | {run['progress_paints']:.0f} "
      f"| {same} | {run.get('label', '')} | {load} |")
PY
    else
        echo "| $rows | $batch_s | falló (estado $status, ver $work/form.log) | | | | | | | | $load |"
    fi
    rm -f "$batch" "$form"
    [ "$keep" = 1 ] || rm -f "$work/bench_$rows.db"
done
