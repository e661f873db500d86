#!/usr/bin/env bash
# A run in which the journal cannot save ends with status 3, and leaves the file it could not
# read as it was; a run that saves everything ends with 0. Works as any user: the month file is
# a folder, which no one can read as a file.
# Usage: save_failed_status.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out/documents/wendleDat_Mar.json" "$out/temp"
echo '{"interactiveHelp":true}' >"$out/documents/Defaults.json"
printf 'wait 300\nevent suspend\n' >"$out/script.txt"
common=(--headless --documents "$out/documents" --temp "$out/temp" --clock "2024-03-10 08:30" --script "$out/script.txt")

got=0
"$rozazed" "${common[@]}" 2>"$out/failed.err" || got=$?
[ "$got" -eq 3 ] || { echo "expected status 3, got $got: $(tail -3 "$out/failed.err")" >&2; exit 1; }
grep -q "wendleDat_Mar.json" "$out/failed.err" || { echo "the log does not name the file" >&2; exit 1; }
[ -d "$out/documents/wendleDat_Mar.json" ] || { echo "the unreadable entry was replaced" >&2; exit 1; }

rmdir "$out/documents/wendleDat_Mar.json"
got=0
"$rozazed" "${common[@]}" 2>"$out/saved.err" || got=$?
[ "$got" -eq 0 ] || { echo "expected status 0, got $got: $(tail -3 "$out/saved.err")" >&2; exit 1; }
[ -f "$out/documents/wendleDat_Mar.json" ] || { echo "the month was not saved" >&2; exit 1; }
echo ok
