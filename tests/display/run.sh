#!/usr/bin/env bash
# The export form on a real display: a private session bus around the test,
# which starts and ends everything else itself.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
# Debian's python3 has the accessibility bindings (python3-pyatspi).
exec dbus-run-session -- /usr/bin/python3 "$here/export_form.py" "$@"
