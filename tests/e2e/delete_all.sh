#!/usr/bin/env bash
# "Delete all data" on the real program after it has made every kind of copy of the entries: on
# 1 March the year check keeps last year's March in the archive; the month's report and the mail
# export leave the PDF, pictures, the archive, the CSV and the message in the temporary folder; a
# damaged February, which cannot be emptied, lies beside a restore's replaced copy of it and an
# earlier run's damaged copy of January. After the delete no file holds a value, a note or the graph header; the indicator list, the
# lock and the other settings stay. Pictures of the question and of the home screen after it stay
# in ARTIFACT_DIR.
# Usage: delete_all.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out/documents" "$out/temp"
docs="$out/documents"

fail() {
    echo "delete_all: $*" >&2
    exit 1
}

python3 - "$docs" <<'PY'
import json, sys
docs = sys.argv[1]
indicators = [{"name": "Headache", "itype": "numeric", "round": True, "max": 10, "baseVal": 0}]
json.dump(indicators, open(f"{docs}/indicators_data.json", "w"))
json.dump({"R": {"Headache": [3, 4, 5], "notes": ["Dana's migraine", "", ""], "datyear": 2026}},
          open(f"{docs}/wendleDat_Mar.json", "w"))
open(f"{docs}/wendleDat_Feb.json", "w").write('{"R": {"Headache": [6, 7], "notes": ["cut o')
json.dump({"R": {"Headache": [2], "notes": ["restored"], "datyear": 2027}},
          open(f"{docs}/wendleDat_Feb.json.replaced-20270215T090000", "w"))
open(f"{docs}/wendleDat_Jan.json.damaged-20270110T080000-2", "w").write('{"R": {"notes": ["Dana at the cl')
json.dump({"UID": "FF1", "interactiveHelp": True, "experience": 20, "curMonth": "Feb",
           "headerText": "Dana Example, record 4711", "noMidPt": True},
          open(f"{docs}/Defaults.json", "w"))
PY

cat >"$out/delete.script" <<'SCRIPT'
wait 1000
tap #exit
wait 300
tap #menu
wait 400
tap #menu:report
wait 200
tap #report:month
tap #report:make
wait 100
idle 2000
wait 300
tap #report:exit
wait 300
tap #menu
wait 400
tap #menu:email
wait 100
idle 3000
wait 1500
idle 3000
wait 500
tap #menu
wait 400
tap #menu:settings
wait 300
tap #settings:delete
wait 100
shot question
tap #yes
wait 300
shot after
expect-not "Not deleted"
SCRIPT

"$rozazed" --headless --documents "$docs" --temp "$out/temp" --clock "2027-03-01 12:00" \
    --script "$out/delete.script" --shots "$out/shots" 2>"$out/run.err" || {
    echo "delete_all: the script failed: $(tail -5 "$out/run.err")" >&2
    exit 1
}

python3 - "$docs" "$out/temp" "$out/run.err" <<'PY' || fail "files are not as expected"
import json, os, sys
docs, temp, log = sys.argv[1], sys.argv[2], open(sys.argv[3]).read()
# Each kind of copy was made before the delete, as the log tells.
for made in ("the year check keeps wendleDat_Mar.json", "mail: handed outgoing_mail.eml", "wendleReport_Mar01.pdf",
             "zip: wrote wendleDat_Mar01.zip"):
    assert made in log, "never made: " + made
names = sorted(n for n in os.listdir(docs) if not n.startswith("."))  # the salt and the tokens stay
assert names == ["Defaults.json", "indicators_data.json", "lock.json", "wendleDat_Mar.json"], names
left = [n for n in os.listdir(temp) if not n.startswith(".device")]
assert left == [], left
for month in ("Mar",):
    record = json.load(open(os.path.join(docs, f"wendleDat_{month}.json")))
    for key, division in record.items():
        assert set(division) <= {"startDiv", "timeDivName", "datyear"}, (month, division)
settings = json.load(open(os.path.join(docs, "Defaults.json")))
assert settings["headerText"] == "" and settings["noMidPt"] is True and settings["UID"] == "FF1", settings
assert json.load(open(os.path.join(docs, "indicators_data.json")))[0]["name"] == "Headache"
everything = "".join(open(os.path.join(root, n), errors="replace").read()
                     for folder in (docs, temp) for root, _, files in os.walk(folder) for n in files)
for private in ("Dana", "migraine", "restored"):
    assert private not in everything, private + " is still in a file"
PY
echo "delete_all: ok"
