#!/usr/bin/env bash
# End-to-end throughput of lurien-export against the plain database tools.
#
# For each engine and row count: a fresh database made by
# `lurien-appserver init --demo --rows N`, its movement moved to one process
# date and company and its rows pointed at 20 000 third parties; then
# lurien-export against a running lurien-appserver on loopback, and
# `sqlite3 -csv` / `psql \copy` writing the same rows joined with their third
# parties. Prints wall time, rows per second, the ratio to the database tool,
# the client's and the server's peak memory, the client's and the server's CPU
# seconds (user and system), the load average at the start of the run; with
# --runs N, every run and then the median, minimum and maximum. The SHA-256 of
# every exported file goes to the error output, to compare the files of two
# builds. The tools write UTF-8 CSV, the export its fixed layout in
# windows-1252.
#
#   bench/export/run.sh [--build DIR] [--rows N[,N...]] [--engine sqlite|pg|both]
#                       [--runs N] [--work DIR] [--keep]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/default"
rows_list="100000,1000000"
engines="both"
work=""
keep=0
runs=1
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --rows) rows_list="$2"; shift 2 ;;
        --engine) engines="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "opción desconocida: $1" >&2; exit 2 ;;
    esac
done
case "$engines" in both) engines="sqlite pg" ;; sqlite|pg) ;; *) echo "--engine: sqlite, pg o both" >&2; exit 2 ;; esac

# shellcheck source=../support/programs.sh
. "$here/../support/programs.sh"
bench_programs_and_work export

password="bench-export"
server_pid=""
# shellcheck source=database.sh
. "$here/database.sh"

cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    stop_pg
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

echo "Máquina: $(nproc) núcleos, $(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo), $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
echo
# Median, minimum and maximum of the numbers given.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f (%.2f–%.2f)", m, v[1], v[NR] }'
}

echo "| motor | filas | corrida | lurien-export (s) | filas/s | herramienta (s) | razón | memoria pico cliente (MiB) | memoria pico servidor (MiB) | CPU cliente (s) | CPU servidor (s) | líneas | carga |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"

for engine in $engines; do
    [ "$engine" = pg ] && [ -z "$pg_data" ] && start_pg
    for rows in ${rows_list//,/ }; do
        url=$(database_url "$engine" "$rows")
        echo "$password" | "$appserver" --db "$url" init --demo --rows "$rows" --password-stdin 2>"$work/init.log" >/dev/null
        prepare "$engine" "$rows"

        export_list=(); tool_list=(); ratio_list=(); peak_list=(); server_list=(); cpu_list=(); client_cpu_list=()
        for run in $(seq "$runs"); do
            load=$(cut -d' ' -f1-3 /proc/loadavg)
            port=$(free_port)
            "$appserver" --db "$url" serve --listen "127.0.0.1:$port" 2>"$work/server.log" &
            server_pid=$!
            for _ in $(seq 100); do grep -q "escuchando" "$work/server.log" && break; sleep 0.1; done

            out="$work/export_${engine}_$rows.csv"
            echo "$password" > "$work/password"
            timed "$exporter" --server "127.0.0.1:$port" --user DEMOC --password-stdin --company 1 \
                --date "$process_date" --out "$out" --quiet --again < "$work/password" > "$work/export.log" || true
            export_s=$elapsed
            export_mib=$((peak_kb / 1024))
            client_cpu=$cpu_s
            lines=$(wc -l < "$out")
            sha256sum "$out" | awk -v e="$engine" -v r="$rows" '{ printf "    sha256 %s %d: %s\n", e, r, $1 }' >&2
            server_mib=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$server_pid/status")
            # User and system time of the serving process (fields 14 and 15, in clock ticks).
            server_cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$server_pid/stat")

            kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""

            tool_out="$work/tool_${engine}_$rows.csv"
            if [ "$engine" = sqlite ]; then
                timed sqlite3 -csv "$work/bench_$rows.db" "$(joined_select sqlite)" > "$tool_out"
            else
                timed psql -h 127.0.0.1 -p "$pg_port" -U bench -d "bench_$rows" -qc "\\copy ($(joined_select pg)) TO '$tool_out' CSV"
            fi
            tool_s=$elapsed
            tool_lines=$(wc -l < "$tool_out")

            awk -v e="$engine" -v r="$rows" -v n="$run" -v x="$export_s" -v t="$tool_s" -v m="$export_mib" \
                -v s="$server_mib" -v k="$client_cpu" -v u="$server_cpu" -v l="$lines" -v tl="$tool_lines" -v c="$load" 'BEGIN {
                    printf "| %s | %d | %d | %.2f | %.0f | %.2f | %.2f | %d | %d | %.2f | %.2f | %d (herramienta %d) | %s |\n",
                           e, r, n, x, (x > 0 ? l / x : 0), t, (t > 0 ? x / t : 0), m, s, k, u, l, tl, c }'
            grep -E "^(Proceso|Líneas|Errores:)" "$work/export.log" | sed 's/^/    /' >&2 || true
            rm -f "$out" "$tool_out"
            export_list+=("$export_s"); tool_list+=("$tool_s"); peak_list+=("$export_mib")
            server_list+=("$server_mib"); cpu_list+=("$server_cpu"); client_cpu_list+=("$client_cpu")
            ratio_list+=("$(awk -v x="$export_s" -v t="$tool_s" 'BEGIN { print (t > 0 ? x / t : 0) }')")
        done
        if [ "$runs" -gt 1 ]; then
            echo "| $engine | $rows | mediana (mín–máx) | $(spread "${export_list[@]}") | | $(spread "${tool_list[@]}") | $(spread "${ratio_list[@]}") | $(spread "${peak_list[@]}") | $(spread "${server_list[@]}") | $(spread "${client_cpu_list[@]}") | $(spread "${cpu_list[@]}") | | |"
        fi
    done
done
