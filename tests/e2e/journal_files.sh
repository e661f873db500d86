#!/usr/bin/env bash
# The real program, headless, on fresh folders: a first start writes the starter list and the
# settings with a new installation identifier; a value in memory reaches its month file at the
# suspend; a second start on a damaged settings file keeps that file aside and starts anew.
# Usage: journal_files.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
docs="$out/documents"
common=(--headless --documents "$docs" --temp "$out/temp" --clock "2027-01-20 10:00")

fail() {
    echo "journal_files: $*" >&2
    exit 1
}

printf 'wait 600\nevent suspend\nevent resume\nwait 1300\nevent exit\n' >"$out/run.script"
"$rozazed" "${common[@]}" --script "$out/run.script" 2>"$out/first.err" || fail "first start failed: $(cat "$out/first.err")"

python3 - "$docs" <<'PY' || fail "first start: files are not as expected"
import json, re, sys, os
docs = sys.argv[1]
settings = json.load(open(os.path.join(docs, "Defaults.json")))
assert re.fullmatch(r"FF\d{10}\d{1,3}", settings["UID"]), settings["UID"]
assert settings["shortTitle"] is True and settings["curMonth"] == "Jan"
indicators = json.load(open(os.path.join(docs, "indicators_data.json")))
assert [d["name"] for d in indicators][:3] == ["Blood glucose", "Queasy", "Heartburn"], indicators
month = json.load(open(os.path.join(docs, "wendleDat_Jan.json")))
assert month["R"]["datyear"] == 2027 and len(month["R"]["notes"]) == 20, month["R"]
assert not os.path.exists(os.path.join(docs, "wendleDat_Dec.json"))
PY

printf '{"UID":"FF1",' >"$docs/Defaults.json"
"$rozazed" "${common[@]}" --script "$out/run.script" 2>"$out/second.err" || fail "start on a damaged settings file failed"
kept="$docs/Defaults.json.damaged-20270120T100000"
[ -f "$kept" ] || fail "the damaged settings file was not kept aside: $(ls "$docs")"
[ "$(cat "$kept")" = '{"UID":"FF1",' ] || fail "the kept settings file changed"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["UID"] != "FF1"' "$docs/Defaults.json" ||
    fail "the new settings file is not a fresh installation"
echo "journal_files: ok"
