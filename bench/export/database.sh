# Databases of the export benchmarks, sourced by their scripts.
#
# The script that sources this sets `work` (a folder of its own) and may set
# `process_date` and `third_parties`; a private PostgreSQL cluster, when
# started, lives under "$work/pg" and stop_pg ends it. A database is named by
# a key (a row count, or any lower-case word): "$work/bench_KEY.db" on SQLite,
# "bench_KEY" on PostgreSQL.

process_date="${process_date:-2000-01-03}"
third_parties="${third_parties:-20000}"
pg_data=""
pg_bin=""
pg_port=""
pg_as=()

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# A private cluster without durability (nothing of it outlives the run);
# `max_connections` as given (the default's 100 is too few for many servers'
# database threads).
start_pg() {
    local max_connections=${1:-100}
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
max_connections = $max_connections
CONF
    pg_port=$(free_port)
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -l "$work/pg/server.log" -w -o "-p $pg_port" start >/dev/null
}

stop_pg() {
    if [ -n "$pg_data" ]; then "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_data" -m fast -w stop >/dev/null 2>&1 || true; fi
}

# The database URL of the engine for KEY (created empty).
database_url() {
    local engine=$1 key=$2
    if [ "$engine" = sqlite ]; then
        rm -f "$work/bench_$key.db"
        echo "sqlite:$work/bench_$key.db"
    else
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d postgres -qc "DROP DATABASE IF EXISTS bench_$key" >/dev/null
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d postgres -qc "CREATE DATABASE bench_$key" >/dev/null
        echo "postgresql://bench@127.0.0.1:$pg_port/bench_$key"
    fi
}

run_sql() {
    local engine=$1 key=$2 sql=$3
    if [ "$engine" = sqlite ]; then
        sqlite3 "$work/bench_$key.db" "$sql"
    else
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d "bench_$key" -qAt -v ON_ERROR_STOP=1 -c "$sql"
    fi
}

# One date for every row and COMPANIES companies (1 by default) sharing the
# rows evenly: companies 1..COMPANIES exist and the demo user DEMOC may work
# on each. Every company has its 20 000 third parties and the numeric tax
# identifiers are spread over them (the nulls and the identifiers that are
# no number stay as the demo made them).
prepare() {
    local engine=$1 key=$2 companies=${3:-1}
    local date_value="'$process_date'"
    run_sql "$engine" "$key" "UPDATE NM_SAPMC SET FEC_PROC = $date_value, COD_EMPR = 1"
    if [ "$engine" = sqlite ]; then
        run_sql "$engine" "$key" "
            WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < $companies)
            INSERT OR IGNORE INTO GN_EMPRE (COD_EMPR, NOM_EMPR, PAI_EMPR) SELECT I, 'EMPRESA ' || I, 1 FROM N;
            WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < $companies)
            INSERT OR IGNORE INTO GN_UEMPR (COD_USUA, COD_EMPR) SELECT 'DEMOC', I FROM N;
            UPDATE NM_SAPMC SET COD_EMPR = 1 + (rowid % $companies) WHERE $companies > 1;
            DELETE FROM GN_TERCE;
            WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < $third_parties),
                 E(C) AS (SELECT 1 UNION ALL SELECT C + 1 FROM E WHERE C < $companies)
            INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC)
            SELECT C, 700000000 + I, 'NOMBRE ' || I, 'APELLIDO ' || (I * 7 % 1000) FROM E, N;
            UPDATE NM_SAPMC SET NIT_TERC = CAST(700000001 + (rowid / $companies % $third_parties) AS TEXT)
             WHERE NIT_TERC IS NOT NULL AND NIT_TERC NOT LIKE 'NIT-%';
            ANALYZE;"
    else
        if [ "$companies" -gt 1 ]; then
            run_sql "$engine" "$key" "
                INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, PAI_EMPR)
                SELECT I, 'EMPRESA ' || I, 1 FROM generate_series(1, $companies) AS I ON CONFLICT DO NOTHING;
                INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR)
                SELECT 'DEMOC', I FROM generate_series(1, $companies) AS I ON CONFLICT DO NOTHING;
                UPDATE NM_SAPMC M SET COD_EMPR = 1 + (S.N % $companies)
                  FROM (SELECT ctid AS R, row_number() OVER () AS N FROM NM_SAPMC) S WHERE M.ctid = S.R;"
        fi
        run_sql "$engine" "$key" "DELETE FROM GN_TERCE;
            INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC)
            SELECT C, 700000000 + I, 'NOMBRE ' || I, 'APELLIDO ' || (I * 7 % 1000)
              FROM generate_series(1, $companies) AS C, generate_series(1, $third_parties) AS I;
            UPDATE NM_SAPMC SET NIT_TERC = CAST(700000001 + (CAST(VAL_TRAN * 100 AS BIGINT) % $third_parties) AS TEXT)
             WHERE NIT_TERC IS NOT NULL AND NIT_TERC NOT LIKE 'NIT-%';"
        psql -h 127.0.0.1 -p "$pg_port" -U bench -d "bench_$key" -qc "VACUUM (FULL, ANALYZE)" >/dev/null
    fi
}

# The movement rows of the date and COMPANY (1 by default) joined with their
# third parties, as the export reads them.
joined_select() {
    local engine=$1 company=${2:-1}
    local code="CAST(M.NIT_TERC AS DOUBLE PRECISION)"
    [ "$engine" = pg ] && code="CASE WHEN M.NIT_TERC ~ '^ *[0-9]+ *\$' THEN CAST(M.NIT_TERC AS DOUBLE PRECISION) END"
    echo "SELECT M.COD_UNEG, M.COD_CCOS, M.COD_CUEN, M.VAL_TRAN, M.NAT_TRAN, M.OBS_ERVA, M.NIT_TERC, T.NOM_TERC, T.APE_TERC FROM NM_SAPMC M LEFT JOIN GN_TERCE T ON T.COD_EMPR = M.COD_EMPR AND T.COD_TERC = $code WHERE M.FEC_PROC = '$process_date' AND M.COD_EMPR = $company"
}

# Runs a command under /usr/bin/time; sets elapsed (s) and peak_kb.
timed() {
    local log="$work/time.log"
    /usr/bin/time -v -o "$log" "$@"
    elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log" | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')
    peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    cpu_s=$(awk -F': ' '/User time \(seconds\)/ {u = $2} /System time \(seconds\)/ {s = $2} END {print u + s}' "$log")
}
