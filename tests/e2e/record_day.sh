#!/usr/bin/env bash
# A whole day recorded headless on the real program: a slider, a typed value, a yes/no check, two
# new indicators (so a second page appears), a note on that page, then a suspend; the month and
# list files must hold all of it. Pictures of both pages stay in ARTIFACT_DIR/shots.
# Usage: record_day.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

cat >"$out/day.script" <<'SCRIPT'
wait 1000
# the first start shows the walkthrough; skip it
tap #walk:skip
expect "Mar 10"
# Queasy: the knob from the far left (405) to the middle of its track (690)
drag 405 417 690 417 20
expect "5"
tap #value:Blood glucose
clear
type 250
submit
wait 100
tap #dash:Heartburn
wait 100
shot page1-values
# two more indicators: ten rows need a second page for the note
tap #menu
wait 400
tap #menu:add
tap #edit:name
clear
type Sleep hours
submit
tap #edit:save
wait 100
tap #menu
wait 400
tap #menu:add
tap #edit:name
clear
type Dizzy
submit
shot editor-numeric
tap #edit:yesno
shot editor-yesno
tap #edit:save
wait 100
expect "Sleep hours"
expect-not "Notes"
shot page1
dump page1
# the swipe band along the bottom edge: a swipe to the left turns to page 2
drag 800 2030 300 2030 10
wait 100
expect "Notes"
tap #notes
tap #textBox
type Slept badly, ankles fine
tap #save
wait 100
expect "Slept badly, ankles fine"
shot page2
dump page2
event suspend
wait 100
SCRIPT

"$rozazed" --headless --documents "$out/documents" --temp "$out/temp" --clock "2027-03-10 12:00" \
    --script "$out/day.script" --shots "$out/shots" 2>"$out/run.err" || {
    echo "record_day: the script failed: $(tail -5 "$out/run.err")" >&2
    exit 1
}

python3 - "$out/documents" <<'PY'
import json, sys
docs = sys.argv[1]
month = json.load(open(f"{docs}/wendleDat_Mar.json"))["R"]
names = [d["name"] for d in json.load(open(f"{docs}/indicators_data.json"))]
checks = [
    (month["Queasy"][9], 5, "Queasy from the slider"),
    (month["Blood glucose"][9], 200, "Blood glucose typed as 250, limited to its maximum"),
    (month["Heartburn"][9], True, "Heartburn checked"),
    (month["notes"][9], "Slept badly, ankles fine", "the note"),
    (names[-2:], ["Sleep hours", "Dizzy"], "the new indicators at the end of the list"),
    (len(month["Queasy"]), 10, "Queasy's list reaches today"),
]
bad = [f"{what}: {got!r}, expected {want!r}" for got, want, what in checks if got != want]
if bad:
    sys.exit("record_day: " + "; ".join(bad))
PY
for shot in page1-values page1 page2 editor-numeric editor-yesno; do
    [ -s "$out/shots/$shot.png" ] || { echo "record_day: no picture $shot.png" >&2; exit 1; }
done
echo "record_day: all checks passed"
