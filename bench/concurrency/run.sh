#!/usr/bin/env bash
# Many exports at once through one or two servers, against as many database
# tool runs at once.
#
# One database per engine with --companies (32) companies of
# --rows-per-company (100 000) movement rows each on one process date
# (bench/export/database.sh builds it: every company with its 20 000 third
# parties); 32 exports at once of that many rows take seconds on 15 cores and
# tens of seconds on two. For each number of exports at once: that many
# lurien-export processes started together, of distinct companies (export i
# exports company i) or all of the same company, through one server or
# through two servers on one PostgreSQL (export i goes to server i mod 2);
# then as many `sqlite3 -csv` or `psql \copy` runs of the same companies at
# once. A fresh server (or two) serves each case, so that its peak resident
# size (VmHWM) is the case's. Meanwhile another client (probe.py) asks for
# GET /v1/health and a small fetch every 20 ms; its longest wait and 99th
# percentile are printed. Also printed: the wall time from the first start
# to the last end, the rows written per second, the ratio to the tools, the
# server's most threads, the largest client peak (VmHWM), the exports that
# failed, the CPU seconds of the exports together, of the server(s) and of
# PostgreSQL meanwhile, the same of the tools, and the one-minute load
# average at the start of the case.
#
#   bench/concurrency/run.sh [--build DIR] [--engine sqlite|pg|both]
#       [--companies N] [--rows-per-company N] [--counts 1,8,32]
#       [--cases distinct,same] [--servers 1,2] [--cpus LIST]
#       [--server-options "OPTIONS"] [--sums FILE] [--work DIR] [--keep]
#
# --server-options replaces the servers' options, by default
# "--max-requests-per-peer 256" (see below).
#
# --cpus runs everything (PostgreSQL, servers, exports, tools, the probe) on
# those processors (taskset), e.g. 0,1 for a two-core machine.
# --sums appends the SHA-256 of every exported file, one line per file, to
# compare the files of two builds. Two servers are measured on PostgreSQL
# only (servers on one SQLite file do not share their sessions).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/default"
engines="both"
companies=32
rows=100000
counts="1,8,32"
cases="distinct,same"
server_counts="1,2"
cpus=""
sums=""
work=""
keep=0
# Every export holds about three requests at once (its count, the movement
# and the names of its third parties), all from 127.0.0.1: the server's
# default bound of 64 requests under way per peer address would refuse (429)
# the rest of 32 exports, as it would for a scheduler's host.
server_options=(--max-requests-per-peer 256)
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --engine) engines="$2"; shift 2 ;;
        --companies) companies="$2"; shift 2 ;;
        --rows-per-company) rows="$2"; shift 2 ;;
        --counts) counts="$2"; shift 2 ;;
        --cases) cases="$2"; shift 2 ;;
        --servers) server_counts="$2"; shift 2 ;;
        --cpus) cpus="$2"; shift 2 ;;
        --server-options) read -r -a server_options <<<"$2"; shift 2 ;;
        --sums) sums=$(realpath -m "$2"); shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "opción desconocida: $1" >&2; exit 2 ;;
    esac
done
case "$engines" in both) engines="sqlite pg" ;; sqlite|pg) ;; *) echo "--engine: sqlite, pg o both" >&2; exit 2 ;; esac
for n in ${counts//,/ }; do
    [ "$n" -le "$companies" ] || { echo "--counts: a lo sumo $companies (--companies)" >&2; exit 2; }
done

# shellcheck source=../support/programs.sh
. "$root/bench/support/programs.sh"
bench_programs_and_work concurrency
# Everything this script starts inherits the processors.
[ -n "$cpus" ] && taskset -cp "$cpus" $$ >/dev/null

password="bench-concurrency"
echo "$password" > "$work/password"
chmod 600 "$work/password"
# shellcheck source=../export/database.sh
. "$root/bench/export/database.sh"

server_pids=()
ports=()
declare -A tool_times
sampler_pid=""
probe_pid=""

stop_servers() {
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    server_pids=()
    ports=()
}

cleanup() {
    [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
    [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null || true
    stop_servers
    stop_pg
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

start_servers() {
    local count=$1 url=$2
    for i in $(seq "$count"); do
        local port
        port=$(free_port)
        "$appserver" --db "$url" serve --listen "127.0.0.1:$port" "${server_options[@]}" \
            2>"$work/server_$i.log" &
        server_pids+=($!)
        ports+=("$port")
        for _ in $(seq 200); do grep -q "escuchando" "$work/server_$i.log" && break; sleep 0.05; done
    done
}

# Every 0.1 s, each server's thread count, until killed.
sample_threads() {
    while :; do
        for pid in "$@"; do
            awk -v p="$pid" '/^Threads:/ { print p, $2 }' "/proc/$pid/status" 2>/dev/null || true
        done
        sleep 0.1
    done
}

now() { date +%s.%N; }

# CPU seconds of the PostgreSQL cluster so far: the postmaster's and those
# of its ended backends (their times are added to it as it reaps them).
pg_cpu() {
    [ -n "$pg_data" ] || { echo 0; return; }
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13 + $14 + $15) / hz }' \
        "/proc/$(head -1 "$pg_data/postmaster.pid")/stat"
}

# The company of export I of N in CASE.
company_of() { if [ "$2" = same ]; then echo 1; else echo "$1"; fi; }

# N exports at once; sets export_s, export_lines, client_mib, failures.
run_exports() {
    local n=$1 case_name=$2 pids=() start
    rm -rf "$work/out"; mkdir -p "$work/out"
    start=$(now)
    for i in $(seq "$n"); do
        local port=${ports[$(((i - 1) % ${#ports[@]}))]}
        /usr/bin/time -v -o "$work/out/time_$i.log" "$exporter" \
            --server "127.0.0.1:$port" --user DEMOC --password-file "$work/password" \
            --company "$(company_of "$i" "$case_name")" --date "$process_date" \
            --out "$work/out/export_$i.csv" --quiet --again >"$work/out/export_$i.log" 2>&1 &
        pids+=($!)
    done
    failures=0
    for i in "${!pids[@]}"; do
        local status=0
        wait "${pids[$i]}" || status=$?
        # 1: finished with row errors, as every run of this data does.
        if [ "$status" -gt 1 ]; then
            failures=$((failures + 1))
            echo "    exportación $((i + 1)): estado $status: $(tail -1 "$work/out/export_$((i + 1)).log")" >&2
        fi
    done
    export_s=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    export_lines=$(cat "$work"/out/export_*.csv 2>/dev/null | wc -l)
    client_mib=$(awk -F': ' '/Maximum resident set size/ { if ($2 > m) m = $2 } END { print int(m / 1024) }' "$work"/out/time_*.log)
    client_cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { print s }' "$work"/out/time_*.log)
}

# N tool runs at once of the same companies; sets tool_s.
run_tools() {
    local engine=$1 n=$2 case_name=$3 pids=() start
    start=$(now)
    for i in $(seq "$n"); do
        local company select
        company=$(company_of "$i" "$case_name")
        select=$(joined_select "$engine" "$company")
        if [ "$engine" = sqlite ]; then
            /usr/bin/time -v -o "$work/out/tool_time_$i.log" \
                sqlite3 -csv "$work/bench_conc.db" "$select" >"$work/out/tool_$i.csv" &
        else
            /usr/bin/time -v -o "$work/out/tool_time_$i.log" psql -h 127.0.0.1 -p "$pg_port" -U bench -d bench_conc \
                -qc "\\copy ($select) TO '$work/out/tool_$i.csv' CSV" &
        fi
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid"; done
    tool_s=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    tool_cpu=$(awk -F': ' '/(User|System) time \(seconds\)/ { s += $2 } END { print s }' "$work"/out/tool_time_*.log)
}

echo "Máquina: $(nproc) núcleos${cpus:+ (todo en los procesadores $cpus)}, $(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo), $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
echo "$companies empresas de $rows filas; opciones del servidor: ${server_options[*]:-(las de omisión)}"
echo
echo "| motor | servidores | empresas | exportaciones | lurien-export (s) | filas | filas/s | herramienta (s) | razón | pico servidor (MiB) | hilos servidor | pico cliente (MiB) | health máx / p99 (ms) | fetch máx / p99 (ms) | fallidas | CPU clientes (s) | CPU servidor (s) | CPU PostgreSQL (s) | CPU herramientas / su PostgreSQL (s) | carga |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"

for engine in $engines; do
    if [ "$engine" = pg ] && [ -z "$pg_data" ]; then
        # Two servers' database threads, each with two connections, and the
        # tools' sessions.
        start_pg 400
    fi
    url=$(database_url "$engine" conc)
    echo "$password" | "$appserver" --db "$url" init --demo --rows "$((companies * rows))" --password-stdin \
        2>"$work/init.log" >/dev/null
    prepare "$engine" conc "$companies"

    for server_count in ${server_counts//,/ }; do
        [ "$engine" = sqlite ] && [ "$server_count" -gt 1 ] && continue
        for case_name in ${cases//,/ }; do
            for n in ${counts//,/ }; do
                [ "$case_name" = same ] && [ "$n" = 1 ] && [[ ",$cases," == *,distinct,* ]] && continue
                load=$(cut -d' ' -f1 /proc/loadavg)
                start_servers "$server_count" "$url"
                sample_threads "${server_pids[@]}" >"$work/threads.log" &
                sampler_pid=$!
                rm -f "$work/probe.json"
                python3 "$here/probe.py" --ports "$(IFS=,; echo "${ports[*]}")" \
                    --password "$password" --out "$work/probe.json" &
                probe_pid=$!
                sleep 1 # the probe's login

                pg_before=$(pg_cpu)
                run_exports "$n" "$case_name"

                kill -TERM "$probe_pid"; wait "$probe_pid" || true; probe_pid=""
                kill "$sampler_pid"; wait "$sampler_pid" 2>/dev/null || true; sampler_pid=""
                # User and system time (fields 14 and 15 of stat, in clock ticks).
                server_cpu=$(for pid in "${server_pids[@]}"; do
                    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.1f\n", ($12 + $13) / hz }' "/proc/$pid/stat"
                done | paste -sd/)
                server_mib=$(for pid in "${server_pids[@]}"; do awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status"; done | paste -sd/)
                threads=$(awk '{ if ($2 > m[$1]) m[$1] = $2 } END { for (p in m) print m[p] }' "$work/threads.log" | paste -sd/)
                stop_servers
                sleep 0.2 # the servers' backends reaped
                export_pg_cpu=$(awk -v a="$pg_before" -v b="$(pg_cpu)" 'BEGIN { print b - a }')
                latency=$(python3 -c 'import json, sys
p = json.load(open(sys.argv[1]))
print(" | ".join("%.0f / %.0f%s" % (p[k]["max_ms"], p[k]["p99_ms"],
      " (%d fallaron)" % p[k]["failed"] if p[k]["failed"] else "") for k in ("health", "fetch")))' "$work/probe.json")
                if [ -n "$sums" ]; then
                    for i in $(seq "$n"); do
                        [ -f "$work/out/export_$i.csv" ] || continue
                        echo "$engine servidores=$server_count $case_name n=$n empresa=$(company_of "$i" "$case_name") $(sha256sum < "$work/out/export_$i.csv" | cut -d' ' -f1)"
                    done >>"$sums"
                fi

                # The same tool runs stand beside one server and two.
                if [ -z "${tool_times[$engine-$case_name-$n]:-}" ]; then
                    pg_before=$(pg_cpu)
                    run_tools "$engine" "$n" "$case_name"
                    sleep 0.2
                    tool_times[$engine-$case_name-$n]="$tool_s $tool_cpu $(awk -v a="$pg_before" -v b="$(pg_cpu)" 'BEGIN { print b - a }')"
                fi
                read -r tool_s tool_cpu tool_pg_cpu <<<"${tool_times[$engine-$case_name-$n]}"
                awk -v e="$engine" -v s="$server_count" -v c="$case_name" -v n="$n" -v x="$export_s" \
                    -v l="$export_lines" -v t="$tool_s" -v sm="$server_mib" -v th="$threads" \
                    -v cm="$client_mib" -v lat="$latency" -v f="$failures" -v ld="$load" -v cc="$client_cpu" -v sc="$server_cpu" \
                    -v pc="$export_pg_cpu" -v tc="$tool_cpu" -v tp="$tool_pg_cpu" 'BEGIN {
                        printf "| %s | %d | %s | %d | %.2f | %d | %.0f | %.2f | %.2f | %s | %s | %d | %s | %d | %.1f | %s | %.1f | %.1f / %.1f | %s |\n",
                               e, s, (c == "same" ? "la misma" : "distintas"), n, x, l, (x > 0 ? l / x : 0),
                               t, (t > 0 ? x / t : 0), sm, th, cm, lat, f, cc, sc, pc, tc, tp, ld }'
                rm -rf "$work/out"
            done
        done
    done
done
