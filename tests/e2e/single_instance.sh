#!/usr/bin/env bash
# One journal per user: a second start given an address hands it to the journal already running
# (through the socket in the runtime folder) and exits at once; the first one receives it on its
# open-with-URL path, and the address, which may carry a secret, never reaches a log. When the
# first stops, its socket goes with it, and a start without a running journal runs itself.
# Usage: single_instance.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out/run"
chmod 700 "$out/run"
export XDG_RUNTIME_DIR="$out/run"
common=(--headless --single-instance --temp "$out/temp" --clock "2027-01-20 10:00")
secret="zizerovevozad://authorizeDropbox?state=s1&access_token=SECRET-TOKEN-42"

fail() {
    echo "single_instance: $*" >&2
    exit 1
}

printf 'wait 600\nidle 6000\n' >"$out/first.script"
"$rozazed" "${common[@]}" --documents "$out/docs1" --script "$out/first.script" 2>"$out/first.err" &
first=$!
for _ in $(seq 100); do
    [ -S "$out/run/rozazed/instance" ] && break
    sleep 0.05
done
[ -S "$out/run/rozazed/instance" ] || fail "the first journal made no socket: $(cat "$out/first.err")"
[ "$(stat -c %a "$out/run/rozazed")" = 700 ] || fail "the socket folder is open to others"

start=$(date +%s%N)
"$rozazed" "${common[@]}" --documents "$out/docs2" "$secret" 2>"$out/second.err" || fail "the second start failed"
took=$((($(date +%s%N) - start) / 1000000))
grep -q "already running" "$out/second.err" || fail "the second start did not hand over: $(cat "$out/second.err")"
[ ! -e "$out/docs2/Defaults.json" ] || fail "the second start ran a journal of its own"
[ "$took" -lt 3000 ] || fail "the hand-over took $took ms"

for _ in $(seq 100); do
    grep -q "a Dropbox answer arrived" "$out/first.err" && break
    sleep 0.05
done
kill -TERM "$first" 2>/dev/null || true
wait "$first" || true
grep -q "an address arrived from another start" "$out/first.err" || fail "the first journal did not get it: $(cat "$out/first.err")"
grep -q "a Dropbox answer arrived" "$out/first.err" || fail "the address did not reach the open-with-URL path"
if grep -rq "SECRET-TOKEN-42" "$out"/*.err; then fail "the address reached a log"; fi
[ ! -e "$out/run/rozazed/instance" ] || fail "the socket outlived its journal"

printf 'wait 600\n' >"$out/third.script"
"$rozazed" "${common[@]}" --documents "$out/docs3" --script "$out/third.script" 2>"$out/third.err" ||
    fail "a start with no journal running failed"
[ -e "$out/docs3/Defaults.json" ] || fail "a start with no journal running did not run"
echo "single_instance: ok"
