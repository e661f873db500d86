#!/usr/bin/env bash
# The analysis on the real program: thirty days in which Headache follows the night's Sleep hours
# (10 minus the sleep of the day before), Coffee that follows nothing, and a yes/no Walk. From the
# home menu to the target list, the choice, and both analyses: the one-day pass shows -100 on 29
# pairs with its two stars, and the Pearson help; the detail of that row holds its 29 pairs and
# its exit goes back to the list. Pictures stay in ARTIFACT_DIR/shots.
# Usage: analysis.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out/documents"

python3 - "$out/documents" <<'PY'
import json, sys
docs = sys.argv[1]
sleep = [7, 5, 8, 6, 9, 4, 7, 8, 5, 6, 9, 7, 4, 8, 6, 5, 7, 9, 6, 8, 5, 7, 4, 9, 6, 8, 5, 7, 6, 9]
headache = [5] + [10 - s for s in sleep[:-1]]
coffee = [2, 3, 1, 4, 2, 2, 5, 1, 3, 4, 2, 1, 3, 5, 2, 4, 1, 3, 2, 4, 3, 1, 5, 2, 4, 1, 3, 2, 5, 1]
walk = [c % 2 == 0 for c in coffee]
indicators = [{"name": n, "itype": "numeric", "round": True, "max": 10, "baseVal": 0}
              for n in ("Sleep hours", "Headache", "Coffee")]
indicators.append({"name": "Walk", "itype": "yesno"})
json.dump(indicators, open(f"{docs}/indicators_data.json", "w"))
json.dump({"R": {"Sleep hours": sleep, "Headache": headache, "Coffee": coffee, "Walk": walk, "datyear": 2027}},
          open(f"{docs}/wendleDat_Mar.json", "w"))
json.dump({"UID": "FF1", "interactiveHelp": True, "experience": 20}, open(f"{docs}/Defaults.json", "w"))
PY

cat >"$out/analysis.script" <<'SCRIPT'
wait 1000
tap #menu
wait 400
tap #menu:analysis
wait 200
expect "Select Target"
shot targets
tap #target:Headache
wait 100
expect "Which Analysis for"
shot choice
tap #choice:predictors-for
wait 100
expect "indicators for Headache:"
expect "Same day"
expect "Sleep hours:"
expect "-100"
expect "**"
expect "29"
shot predictors-for
dump predictors-for
tap #result:row:1:1
wait 100
expect "Higher Sleep hours goes with lower Headache 1 day later."
shot detail
dump detail
tap #detail:exit
wait 100
expect "indicators for Headache:"
expect-not "Higher Sleep hours goes with lower Headache 1 day later."
tap #result:row:0:2
wait 100
shot detail-yesno
key back
wait 100
expect "indicators for Headache:"
tap #result:help
wait 100
shot help
key back
wait 100
tap #target:Sleep hours
wait 100
tap #choice:predicted-by
wait 100
expect "Sleep hours predicts:"
expect "1 day later"
expect "-100"
shot predicted-by
tap #result:exit
wait 100
expect "Select Target"
tap #target-back
wait 200
expect-not "Select Target"
SCRIPT

"$rozazed" --headless --documents "$out/documents" --temp "$out/temp" --clock "2027-03-30 12:00" \
    --script "$out/analysis.script" --shots "$out/shots" 2>"$out/run.err" || {
    echo "analysis: the script failed: $(tail -5 "$out/run.err")" >&2
    exit 1
}

# The one-day row of the forwards analysis: Sleep hours, -100, 29 pairs.
python3 - "$out/shots/predictors-for.txt" <<'PY'
import sys
rows = [l.split("\t") for l in open(sys.argv[1], encoding="utf-8").read().splitlines()]
at = [i for i, r in enumerate(rows) if len(r) > 1 and r[1] == "result:row:1:1"]
if not at:
    sys.exit("analysis: no row 1 of the one-day pass in the dump")
got = [(r[1], r[2]) for r in rows[at[0] + 1:at[0] + 5]]
want = [("result:name", "Sleep hours:"), ("result:percent", "-100"), ("result:count", "29"),
        ("result:stars:1:1", "**")]
if got != want:
    sys.exit(f"analysis: the one-day row shows {got}, expected {want}")
PY
# Its detail: one point per pair in the scatter's points (the dump's eighth column), and the days.
python3 - "$out/shots/detail.txt" <<'PY'
import sys
rows = [l.split("\t") for l in open(sys.argv[1], encoding="utf-8").read().splitlines()]
scatter = [r for r in rows if len(r) > 1 and r[1] == "detail:scatter"]
if not scatter or len(scatter[0]) < 8:
    sys.exit("analysis: no scatter with points in the detail's dump")
points = scatter[0][7].split()
if len(points) != 29:
    sys.exit(f"analysis: the scatter holds {len(points)} points, expected 29")
days = [r[2] for r in rows if len(r) > 2 and r[1] == "detail:days"]
if days != ["Days used: 29, from 1 Mar 2027 to 30 Mar 2027"]:
    sys.exit(f"analysis: the detail says {days}")
PY
for shot in targets choice predictors-for detail detail-yesno help predicted-by; do
    [ -s "$out/shots/$shot.png" ] || { echo "analysis: no picture $shot.png" >&2; exit 1; }
done
echo "analysis: all checks passed"
