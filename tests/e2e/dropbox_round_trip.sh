#!/usr/bin/env bash
# A Dropbox backup and restore through the real program headless, against the stand-in servers:
# "Use Dropbox:" turned on opens the authorisation page, which a stand-in browser (Python) asks
# for; the redirect it gets (code and state on the journal's URL-scheme address) reaches the
# journal through the runner's url command. The first journal holds a year of data (twelve month
# files); a value is recorded and backed up from the home menu. A second journal on a fresh
# documents folder authorises again and restores, and the indicator list and all twelve months
# must equal the first journal's. No authorisation code reaches a log.
# Usage: dropbox_round_trip.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
standin="$(dirname "$rozazed")/standin_servers"
[ -x "$standin" ] || { echo "dropbox_round_trip: no standin_servers beside $rozazed" >&2; exit 77; }
rm -rf "$out"
mkdir -p "$out/docs1" "$out/docs2"

fail() {
    echo "dropbox_round_trip: $*" >&2
    exit 1
}

"$standin" --port 0 --folder "$out/dropbox" --settings-out "$out/standin.json" >"$out/standin.out" 2>&1 &
standin_pid=$!
trap 'kill "$standin_pid" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    [ -s "$out/standin.json" ] && break
    sleep 0.05
done
[ -s "$out/standin.json" ] || fail "the stand-in servers did not start: $(cat "$out/standin.out")"
# Its build settings, with the redirect on the journal's own address scheme.
python3 - "$out/standin.json" "$out/settings.json" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1]))
settings["dropboxRedirect"] = "zizerovevozad://org.example.rozazed/authorizeDropbox"
json.dump(settings, open(sys.argv[2], "w"))
PY

# The stand-in browser: the authorisation page the journal opened (headless, the launch is
# logged), asked for without following its redirect; the redirect's address goes to $2.
follow_browser() {
    local page=""
    for _ in $(seq 300); do
        page=$(grep -o 'would run \[xdg-open\] \[[^]]*\]' "$1" 2>/dev/null | tail -1 | sed 's/^.*\] \[//; s/\]$//' || true)
        [ -n "$page" ] && break
        sleep 0.05
    done
    [ -n "$page" ] || return 1
    python3 - "$page" "$2" <<'PY'
import http.client, os, sys, urllib.parse
page = urllib.parse.urlsplit(sys.argv[1])
connection = http.client.HTTPConnection(page.netloc, timeout=10)
connection.request("GET", page.path + "?" + page.query)
location = connection.getresponse().getheader("Location") or ""
with open(sys.argv[2] + ".part", "w") as f:
    f.write(location + "\n")
os.replace(sys.argv[2] + ".part", sys.argv[2])
PY
}

# Both journals: Dropbox on from the settings panel, authorised through the url command.
connect() {
    cat <<SCRIPT
wait 1000
tap #walk:skip
tap #menu
wait 400
tap #menu:settings
wait 400
tap #settings:dropbox
idle 300
url @$1
idle 1500
expect "Authorized\\nAuthorization for Dropbox successful."
shot $2-authorized
tap #exit
wait 200
SCRIPT
}

common=(--headless --settings "$out/settings.json" --clock "2027-03-20 10:00" --shots "$out/shots")

# Runs journal $1 (its script $1.script, folders docs$2 and temp$2) while the stand-in browser
# follows the authorisation page it opens.
run_journal() {
    follow_browser "$out/$1.err" "$out/redirect$2" &
    local browser=$!
    "$rozazed" "${common[@]}" --documents "$out/docs$2" --temp "$out/temp$2" --script "$out/$1.script" 2>"$out/$1.err" ||
        fail "the $1 journal's run failed: $(tail -5 "$out/$1.err")"
    wait "$browser" || fail "the $1 authorisation page was never opened"
}

months=(Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
# The first journal holds a year, April 2026 to March 2027 (March up to today), records a value
# today, then backs up.
python3 - "$out/docs1" <<'PY'
import json, sys
lengths = {"Jan": 31, "Feb": 28, "Mar": 20, "Apr": 30, "May": 31, "Jun": 30, "Jul": 31, "Aug": 31, "Sep": 30,
           "Oct": 31, "Nov": 30, "Dec": 31}
for number, (month, days) in enumerate(lengths.items()):
    year = 2027 if month in ("Jan", "Feb", "Mar") else 2026
    record = {"datyear": year, "Queasy": [(day * (number + 3)) % 10 for day in range(1, days + 1)],
              "notes": ["" if day % 4 else f"{month} {day}: walked {day} km" for day in range(1, days + 1)],
              "startDiv": "00:00", "timeDivName": "All day"}
    with open(f"{sys.argv[1]}/wendleDat_{month}.json", "w") as f:
        json.dump({"R": record}, f)
PY
{
    connect "$out/redirect1" first
    cat <<'SCRIPT'
tap #settings:exit
wait 300
tap #value:Blood glucose
clear
type 150
submit
wait 100
tap #menu
wait 400
tap #menu:upload
idle 6000
expect "Dropbox\nData sent to dropbox."
shot first-backed-up
SCRIPT
} >"$out/first.script"
run_journal first 1

for name in indicators_data.json "${months[@]/%/.json}"; do
    [ "$name" = indicators_data.json ] || name=wendleDat_$name
    [ -s "$out/dropbox/Wendle/$name" ] || fail "$name was not backed up"
done
ls "$out/dropbox/Wendle/"wendleDat_Mar_20.zip >/dev/null || fail "the archive was not backed up"

# The second journal starts with a March of its own, authorises again and restores.
printf '%s' '{"R":{"datyear":2027,"notes":["only here"],"startDiv":"00:00","timeDivName":"All day"}}' \
    >"$out/docs2/wendleDat_Mar.json"
{
    connect "$out/redirect2" second
    cat <<'SCRIPT'
tap #settings:reload
idle 4000
expect "Dropbox\nRestored from Dropbox: the indicator list and 12 months. The files it replaced are kept beside them."
shot second-restored
SCRIPT
} >"$out/second.script"
run_journal second 2

python3 - "$out/docs1" "$out/docs2" <<'PY' || fail "the restored files differ from the backed-up ones"
import json, sys
months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
for name in ["indicators_data.json"] + [f"wendleDat_{month}.json" for month in months]:
    first, second = (json.load(open(f"{folder}/{name}")) for folder in sys.argv[1:3])
    if first != second:
        sys.exit(f"{name} differs")
if json.load(open(sys.argv[2] + "/wendleDat_Jun.json"))["R"]["notes"][3] != "Jun 4: walked 4 km":
    sys.exit("June's notes did not come back")
march = json.load(open(sys.argv[2] + "/wendleDat_Mar.json"))
if march["R"]["Blood glucose"][19] != 150:
    sys.exit("the recorded value did not come back")
PY
grep -q "only here" "$out/docs2/"wendleDat_Mar.json.replaced-* 2>/dev/null || fail "the March it replaced was not kept aside"

# The authorisation codes never reach a log.
for redirect in "$out/redirect1" "$out/redirect2"; do
    code=$(sed -n 's/.*[?&]code=\([^&]*\).*/\1/p' "$redirect")
    [ -n "$code" ] || fail "a redirect carried no code: $(cat "$redirect")"
    if grep -q -- "$code" "$out"/*.err; then fail "an authorisation code reached a log"; fi
done
echo "dropbox_round_trip: ok"
