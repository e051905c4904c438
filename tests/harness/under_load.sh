#!/usr/bin/env bash
# Runs a command while stress-ng keeps two CPUs busy, as a machine busy with
# other work would, then stops stress-ng by its process id.
#
#   bash tests/harness/under_load.sh COMMAND [ARGS...]
set -uo pipefail
stress-ng --cpu 2 --quiet &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null; wait "$stress_pid" 2>/dev/null' EXIT
echo "under load: stress-ng --cpu 2 (pid $stress_pid)"
"$@"
