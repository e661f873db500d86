#!/usr/bin/env bash
# The real program, headless: a tiny script writes a picture and a dump; bad input and failed
# expectations stop it with their statuses; without a display the window names --headless.
# Usage: runner_smoke.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
common=(--headless --documents "$out/documents" --temp "$out/temp" --clock "2024-03-01 08:30")

fail() {
    echo "runner_smoke: $*" >&2
    exit 1
}

# Runs the program, keeping its standard error in $out/NAME.err; checks the exit status.
expect_status() {
    local want=$1 name=$2
    shift 2
    local got=0
    "$@" 2>"$out/$name.err" || got=$?
    [ "$got" -eq "$want" ] || fail "$name: exit status $got, expected $want; stderr: $(cat "$out/$name.err")"
}

# Width and height of a PNG, from its header.
png_size() {
    local w1 w2 w3 w4 h1 h2 h3 h4
    read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

cat >"$out/smoke.script" <<'SCRIPT'
# start, let the first timers run, keep what the screen shows
wait 1000
shot start
dump start
expect-not "No text says this"
SCRIPT
expect_status 0 smoke "$rozazed" "${common[@]}" --script "$out/smoke.script" --shots "$out/shots"
[ "$(head -c 8 "$out/shots/start.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "start.png is not a PNG"
[ "$(png_size "$out/shots/start.png")" = "1080x2340" ] || fail "start.png is $(png_size "$out/shots/start.png"), not 1080x2340"
[ -f "$out/shots/start.txt" ] || fail "no dump start.txt"
awk -F'\t' 'NF != 8 { bad = 1 } END { exit bad }' "$out/shots/start.txt" || fail "start.txt has lines without 8 fields"
# The shell's native services are made and reach the journal: its start-up hides the status bar
# through the device, and headless secrets go to the private file of the documents folder.
grep -q 'device: hide the status bar' "$out/smoke.err" || fail "smoke: the start-up did not hide the status bar"
grep -q 'credentials: using the private file .*/documents/.credentials/secrets.json' "$out/smoke.err" ||
    fail "smoke: no private credential file in use"
grep -q '^device: false:true:false$' "$out/smoke.err" || fail "smoke: the device run is not reported as a device"
printf 'wait 10\n' | expect_status 0 simulator "$rozazed" "${common[@]}" --environment simulator --script -
grep -q '^device: false:true:true$' "$out/simulator.err" || fail "simulator: --environment simulator did not reach the device facts"

# Another screen size, the script from standard input.
printf 'shot small\n' | expect_status 0 small "$rozazed" "${common[@]}" --screen 720x1280 --script - --shots "$out/shots"
[ "$(png_size "$out/shots/small.png")" = "720x1280" ] || fail "small.png is $(png_size "$out/shots/small.png")"

# A bad line anywhere stops the script before it does anything, naming the line.
printf 'shot never\n\nfly 1 2\n' | expect_status 2 bad-command "$rozazed" "${common[@]}" --script - --shots "$out/shots"
grep -q 'line 3: unknown command "fly"' "$out/bad-command.err" || fail "bad-command: $(cat "$out/bad-command.err")"
[ ! -e "$out/shots/never.png" ] || fail "a rejected script still ran its first line"
printf 'wait soon\n' | expect_status 2 bad-argument "$rozazed" "${common[@]}" --script -
grep -q 'line 1: wait: MS must be a whole number' "$out/bad-argument.err" || fail "bad-argument: $(cat "$out/bad-argument.err")"

# Typing with no field that has the keyboard, and a failed expectation.
printf 'wait 10\ntype 1234\n' | expect_status 2 no-keyboard "$rozazed" "${common[@]}" --script -
grep -q 'line 2: type: no text field has the keyboard' "$out/no-keyboard.err" || fail "no-keyboard: $(cat "$out/no-keyboard.err")"
printf 'expect "No text says this"\n' | expect_status 1 expectation "$rozazed" "${common[@]}" --script -
grep -q 'line 1: expected the text "No text says this"' "$out/expectation.err" || fail "expectation: $(cat "$out/expectation.err")"

# Bad command lines and settings.
expect_status 2 missing-settings "$rozazed" "${common[@]}" --settings "$out/no-such-settings.json" --script /dev/null
grep -q "no-such-settings.json" "$out/missing-settings.err" || fail "missing-settings: $(cat "$out/missing-settings.err")"
echo '{"dropbox": ' >"$out/broken.json"
expect_status 2 broken-settings "$rozazed" "${common[@]}" --settings "$out/broken.json" --script /dev/null
expect_status 2 bad-clock "$rozazed" --headless --clock "yesterday"
expect_status 2 script-without-headless "$rozazed" --script /dev/null
expect_status 2 missing-script "$rozazed" "${common[@]}" --script "$out/no-such-script"

# No display: the window refuses with status 1 and points at the headless mode.
expect_status 1 no-display env -u DISPLAY -u WAYLAND_DISPLAY "$rozazed" --documents "$out/documents" --temp "$out/temp"
grep -q -- "--headless" "$out/no-display.err" || fail "no-display: $(cat "$out/no-display.err")"

echo "runner_smoke: all checks passed"
