#!/usr/bin/env bash
# The daily reminder on the runner's virtual clock: switched on with a time from the settings
# panel, it fires at that time on a day without an entry (the dump lists the request sent), once;
# the settings file keeps it. Pictures of the panel stay in ARTIFACT_DIR/shots.
# Usage: daily_reminder.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

cat >"$out/remind.script" <<'SCRIPT'
wait 1000
tap #walk:skip
tap #menu
wait 400
tap #menu:settings
wait 400
tap #settings:remind
tap #settings:remind-time
tap #textBox
clear
type 19:45
tap #save
wait 200
expect "19:45"
shot settings
tap #settings:exit
dump before
wait 60000
dump before-time
wait 60000
dump at-time
wait 180000
dump later
SCRIPT

"$rozazed" --headless --documents "$out/docs" --temp "$out/temp" --clock "2027-03-10 19:43" \
    --script "$out/remind.script" --shots "$out/shots" 2>"$out/stderr.txt"

line="notification: Orvane Rozazed | Nothing recorded today yet | [Record now]"
count() { grep -cxF "$line" "$out/shots/$1.txt" || true; }
[ "$(count before)" = 0 ] || { echo "reminded before its time" >&2; exit 1; }
[ "$(count before-time)" = 0 ] || { echo "reminded before its time" >&2; exit 1; }
[ "$(count at-time)" = 1 ] || { echo "no reminder at its time" >&2; exit 1; }
[ "$(count later)" = 1 ] || { echo "reminded more than once a day" >&2; exit 1; }
python3 - "$out/docs/Defaults.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s["remind"] is True and s["remindTime"] == "19:45" and s["remindedOn"] == "2027-03-10", s
PY
echo "daily_reminder: ok"
