#!/usr/bin/env bash
# End-to-end throughput of lurien-export against the plain database tools.
#
# For each engine and row count: a fresh database made by
# `lurien-appserver init --demo --rows N`, its movement moved to one process
# date and company and its rows pointed at 20 000 third parties; then
# lurien-export against a running lurien-appserver on loopback, and
# `sqlite3 -csv` / `psql \copy` writing the same rows joined with their third
# parties. Prints wall time, rows per second, the ratio to the database tool,
# the client's and the server's peak memory, the server's CPU seconds, the load average at
# the start of the run; with --runs N, every run and then the median, minimum and maximum. The
# tools write UTF-8 CSV, the export its fixed layout in windows-1252.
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

appserver="$build/bin/lurien-appserver"
exporter="$build/bin/lurien-export"
for program in "$appserver" "$exporter"; do
    [ -x "$program" ] || { echo "falta $program (compile primero)" >&2; exit 2; }
done
[ -n "$work" ] || work=$(mktemp -d /tmp/lurien-bench-export.XXXXXX)
mkdir -p "$work"
chmod 755 "$work"

password="bench-export"
process_date="2000-01-03"
third_parties=20000
server_pid=""
pg_data=""
pg_bin=""
pg_port=""
pg_as=()

cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    if [ -n "$pg_data" ]; then "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -m fast -w stop >/dev/null 2>&1 || true; fi
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

start_pg() {
    pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
    pg_data="$work/pg/data"
    mkdir -p "$work/pg"
    if [ "$(id -u)" = 0 ]; then
        chown nobody: "$work/pg"
        pg_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    fi
    "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_data" -U bench --auth=trust --encoding=UTF8 --locale=C --no-sync >/dev/null
    cat >> "$pg_data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$work/pg'
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
    pg_port=$(free_port)
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -l "$work/pg/server.log" -w -o "-p $pg_port" start >/dev/null
}

# The database URL of the engine for N rows (created empty).
database_url() {
    local engine=$1 rows=$2
    if [ "$engine" = sqlite ]; then
        rm -f "$work/bench_$rows.db"
        echo "sqlite:$work/bench_$rows.db"
    else
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d postgres -qc "DROP DATABASE IF EXISTS bench_$rows" >/dev/null
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d postgres -qc "CREATE DATABASE bench_$rows" >/dev/null
        echo "postgresql://bench@127.0.0.1:$pg_port/bench_$rows"
    fi
}

run_sql() {
    local engine=$1 rows=$2 sql=$3
    if [ "$engine" = sqlite ]; then
        sqlite3 "$work/bench_$rows.db" "$sql"
    else
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d "bench_$rows" -qAt -v ON_ERROR_STOP=1 -c "$sql"
    fi
}

# One date and company for every row; 20 000 third parties of company 1 and
# the numeric tax identifiers spread over them (the nulls and the identifiers
# that are no number stay as the demo made them).
prepare() {
    local engine=$1 rows=$2
    local date_value="'$process_date'"
    run_sql "$engine" "$rows" "UPDATE NM_SAPMC SET FEC_PROC = $date_value, COD_EMPR = 1"
    if [ "$engine" = sqlite ]; then
        run_sql "$engine" "$rows" "DELETE FROM GN_TERCE;
            WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < $third_parties)
            INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC)
            SELECT 1, 700000000 + I, 'NOMBRE ' || I, 'APELLIDO ' || (I * 7 % 1000) FROM N;
            UPDATE NM_SAPMC SET NIT_TERC = CAST(700000001 + (rowid % $third_parties) AS TEXT)
             WHERE NIT_TERC IS NOT NULL AND NIT_TERC NOT LIKE 'NIT-%';
            ANALYZE;"
    else
        run_sql "$engine" "$rows" "DELETE FROM GN_TERCE;
            INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC)
            SELECT 1, 700000000 + I, 'NOMBRE ' || I, 'APELLIDO ' || (I * 7 % 1000)
              FROM generate_series(1, $third_parties) AS I;
            UPDATE NM_SAPMC SET NIT_TERC = CAST(700000001 + (CAST(VAL_TRAN * 100 AS BIGINT) % $third_parties) AS TEXT)
             WHERE NIT_TERC IS NOT NULL AND NIT_TERC NOT LIKE 'NIT-%';"
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d "bench_$rows" -qc "VACUUM (FULL, ANALYZE)" >/dev/null
    fi
}

# The movement rows of the date joined with their third parties, as the
# export reads them.
joined_select() {
    local engine=$1
    local code="CAST(M.NIT_TERC AS DOUBLE PRECISION)"
    [ "$engine" = pg ] && code="CASE WHEN M.NIT_TERC ~ '^ *[0-9]+ *\$' THEN CAST(M.NIT_TERC AS DOUBLE PRECISION) END"
    echo "SELECT M.COD_UNEG, M.COD_CCOS, M.COD_CUEN, M.VAL_TRAN, M.NAT_TRAN, M.OBS_ERVA, M.NIT_TERC, T.NOM_TERC, T.APE_TERC FROM NM_SAPMC M LEFT JOIN GN_TERCE T ON T.COD_EMPR = M.COD_EMPR AND T.COD_TERC = $code WHERE M.FEC_PROC = '$process_date' AND M.COD_EMPR = 1"
}

# Runs a command under /usr/bin/time; sets elapsed (s) and peak_kb.
timed() {
    local log="$work/time.log"
    /usr/bin/time -v -o "$log" "$@"
    elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log" | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')
    peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
}

echo "Máquina: $(nproc) núcleos, $(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo), $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
echo
# Median, minimum and maximum of the numbers given.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f (%.2f–%.2f)", m, v[1], v[NR] }'
}

echo "| motor | filas | corrida | lurien-export (s) | filas/s | herramienta (s) | razón | memoria pico cliente (MiB) | memoria pico servidor (MiB) | CPU servidor (s) | líneas | carga |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"

for engine in $engines; do
    [ "$engine" = pg ] && [ -z "$pg_data" ] && start_pg
    for rows in ${rows_list//,/ }; do
        url=$(database_url "$engine" "$rows")
        echo "$password" | "$appserver" --db "$url" init --demo --rows "$rows" --password-stdin 2>"$work/init.log" >/dev/null
        prepare "$engine" "$rows"

        export_list=(); tool_list=(); ratio_list=(); peak_list=(); server_list=(); cpu_list=()
        for run in $(seq "$runs"); do
            load=$(cut -d' ' -f1-3 /proc/loadavg)
            port=$(free_port)
            "$appserver" --db "$url" serve --listen "127.0.0.1:$port" 2>"$work/server.log" &
            server_pid=$!
            for _ in $(seq 100); do grep -q "escuchando" "$work/server.log" && break; sleep 0.1; done

            out="$work/export_${engine}_$rows.csv"
            echo "$password" > "$work/password"
            timed "$exporter" --server "127.0.0.1:$port" --user DEMOC --password-stdin --company 1 \
                --date "$process_date" --out "$out" --quiet < "$work/password" > "$work/export.log" || true
            export_s=$elapsed
            export_mib=$((peak_kb / 1024))
            lines=$(wc -l < "$out")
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
                -v s="$server_mib" -v u="$server_cpu" -v l="$lines" -v tl="$tool_lines" -v c="$load" 'BEGIN {
                    printf "| %s | %d | %d | %.2f | %.0f | %.2f | %.2f | %d | %d | %.2f | %d (herramienta %d) | %s |\n",
                           e, r, n, x, (x > 0 ? l / x : 0), t, (t > 0 ? x / t : 0), m, s, u, l, tl, c }'
            grep -E "^(Proceso|Líneas|Errores:)" "$work/export.log" | sed 's/^/    /' >&2 || true
            rm -f "$out" "$tool_out"
            export_list+=("$export_s"); tool_list+=("$tool_s"); peak_list+=("$export_mib")
            server_list+=("$server_mib"); cpu_list+=("$server_cpu")
            ratio_list+=("$(awk -v x="$export_s" -v t="$tool_s" 'BEGIN { print (t > 0 ? x / t : 0) }')")
        done
        if [ "$runs" -gt 1 ]; then
            echo "| $engine | $rows | mediana (mín–máx) | $(spread "${export_list[@]}") | | $(spread "${tool_list[@]}") | $(spread "${ratio_list[@]}") | $(spread "${peak_list[@]}") | $(spread "${server_list[@]}") | $(spread "${cpu_list[@]}") | | |"
        fi
    done
done
