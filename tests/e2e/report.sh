#!/usr/bin/env bash
# The PDF report on the real program: twenty days in which Headache follows the night's Sleep
# hours, a note with a line break, the month's report made from the menu through the runner's
# names, then read back with pdfinfo and pdftotext: A4, its page count, the footer, the note,
# the values of one day and Sleep hours as Headache's leading indicator (without stars on 19 days). Pictures of the screen
# and of the report's cover and first graph page stay in ARTIFACT_DIR.
# Usage: report.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null || {
    echo "report: poppler-utils (pdfinfo, pdftotext) are not installed; skipped"
    exit 77
}
rm -rf "$out"
mkdir -p "$out/documents"

python3 - "$out/documents" <<'PY'
import json, sys
docs = sys.argv[1]
sleep = [7, 5, 8, 6, 9, 4, 7, 8, 5, 6, 9, 7, 4, 8, 6, 5, 7, 9, 6, 8]
headache = [5] + [10 - s for s in sleep[:-1]]
indicators = [{"name": n, "itype": "numeric", "round": True, "max": 10, "baseVal": 0}
              for n in ("Sleep hours", "Headache")] + [{"name": "Nausea", "itype": "yesno"}]
nausea = [d % 4 == 0 for d in range(1, 21)]
notes = [""] * 20
notes[11] = "Migraine at work\nwent home early"
json.dump(indicators, open(f"{docs}/indicators_data.json", "w"))
json.dump({"R": {"Sleep hours": sleep, "Headache": headache, "Nausea": nausea, "notes": notes, "datyear": 2027}},
          open(f"{docs}/wendleDat_Mar.json", "w"))
json.dump({"UID": "FF1", "interactiveHelp": True, "experience": 20, "headerText": "Dana Example, record 4711"},
          open(f"{docs}/Defaults.json", "w"))
PY

cat >"$out/report.script" <<'SCRIPT'
wait 1000
tap #menu
wait 400
tap #menu:report
wait 200
expect "PDF report"
tap #report:3months
tap #report:month
tap #report:make
wait 100
idle 2000
wait 300
shot report-ready
dump report-ready
tap #report:exit
wait 200
expect-not "PDF report"
SCRIPT

"$rozazed" --headless --documents "$out/documents" --temp "$out/temp" --clock "2027-03-20 12:00" \
    --script "$out/report.script" --shots "$out/shots" 2>"$out/run.err" || {
    echo "report: the script failed: $(tail -5 "$out/run.err")" >&2
    exit 1
}

grep -q "The report is ready" "$out/shots/report-ready.txt" || { echo "report: the screen does not say it is ready" >&2; exit 1; }
pdf="$out/temp/wendleReport_Mar20.pdf"
[ -f "$pdf" ] || { echo "report: no $pdf" >&2; exit 1; }
pdfinfo "$pdf" >"$out/pdfinfo.txt"
pdftotext "$pdf" "$out/report.txt"
pdftotext -layout "$pdf" "$out/report-layout.txt"
pdftoppm -r 72 -png -f 1 -l 2 "$pdf" "$out/page"
python3 - "$out" <<'PY'
import re, sys
out = sys.argv[1]
info = open(f"{out}/pdfinfo.txt").read()
pages = int(re.search(r"Pages:\s*(\d+)", info).group(1))
assert "595.276 x 841.89 pts (A4)" in info, info
text = " ".join(open(f"{out}/report.txt", encoding="utf-8").read().split())
layout = open(f"{out}/report-layout.txt", encoding="utf-8").read()
want = [
    "Health journal report", "Dana Example, record 4711", "1 Mar 2027 \u2013 20 Mar 2027",
    "Sleep hours", "Headache", "Nausea", "Migraine at work / went home early",
    # 19 pairs: ranked, but too few for stars.
    "Sleep hours (1 day before): -100% from 19 days Nausea",
    f"Page 1 of {pages} \u00b7 1 Mar 2027 \u2013 20 Mar 2027", f"Page {pages} of {pages}",
]
missing = [w for w in want if w not in text]
assert not missing, f"missing {missing} in {text}"
# 12 March: sleep 7, headache 10 - 9 (the night before) = 1, nausea (every fourth day).
assert re.search(r"Fri 12 Mar\s+7\s+1\s+yes", layout), layout
PY
echo "report: $(grep Pages "$out/pdfinfo.txt")"
