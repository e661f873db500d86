#!/usr/bin/env bash
# Runs a command (an end-to-end script, a fuzz replay) with XDG data, config, state, cache and
# runtime folders of its own, removed afterwards, so it never touches the user's (the window's
# size and place, the instance socket of a journal the user has open) nor another test's.
# Usage: isolated_xdg.sh COMMAND [ARGS...]; exits with the command's status.
set -uo pipefail
root=$(mktemp -d "${TMPDIR:-/tmp}/rozazed-xdg-XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
for folder in data config state cache runtime; do mkdir -m 700 "$root/$folder"; done
export XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_STATE_HOME="$root/state" \
    XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime"
"$@"
