# What the end-to-end benchmarks share, sourced by their scripts: the built
# programs they run and a work folder of their own.

# Sets `appserver` and `exporter` from "$build" (ends the script when one is
# missing) and makes "$work", a new temporary folder named after $1 unless
# the script was given one.
bench_programs_and_work() {
    appserver="$build/bin/lurien-appserver"
    exporter="$build/bin/lurien-export"
    for program in "$appserver" "$exporter"; do
        [ -x "$program" ] || { echo "falta $program (compile primero)" >&2; exit 2; }
    done
    [ -n "$work" ] || work=$(mktemp -d "/tmp/lurien-bench-$1.XXXXXX")
    mkdir -p "$work"
    chmod 755 "$work"
}
