#!/usr/bin/env bash
# A display test (the script named first, in this folder). The test starts
# and ends everything else itself (X server, window manager, buses, server,
# menu).
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
script=$1
shift
# Debian's python3: it has the accessibility bindings (python3-pyatspi).
exec /usr/bin/python3 "$here/$script" "$@"
