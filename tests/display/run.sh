#!/usr/bin/env bash
# The export form on a real display. The test starts and ends everything
# else itself (X server, window manager, buses, server, menu).
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
# Debian's python3: it has the accessibility bindings (python3-pyatspi).
exec /usr/bin/python3 "$here/export_form.py" "$@"
