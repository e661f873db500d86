#!/usr/bin/env bash
# What the real program loads on its way to the home screen and out again: none of the libraries
# that only a transfer, an archive, a secret or the window needs. Headless, SDL stays out too;
# in a window (where Xvfb is installed) SDL comes in and the network, zip and keyring libraries
# still do not.
# Usage: startup_libraries.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

fail() {
    echo "startup_libraries: $*" >&2
    exit 1
}

# The shared objects the dynamic loader initialised, one file name a line.
loaded() {
    grep -o 'calling init: [^ ]*' "$1" | sed 's|.*/||' | sort -u
}

refuse() {
    local list=$1 what=$2
    shift 2
    for name in "$@"; do
        if grep -q "^$name" "$list"; then fail "$what loaded $name: $(tr '\n' ' ' <"$list")"; fi
    done
}

printf 'wait 1000\nshot home\nevent exit\n' >"$out/exit.script"
LD_DEBUG=libs "$rozazed" --headless --documents "$out/documents" --temp "$out/temp" --clock "2027-03-15 10:00" \
    --script "$out/exit.script" --shots "$out/shots" >"$out/headless.out" 2>"$out/headless.err" ||
    fail "headless run failed: $(grep -v '^ *[0-9]*:' "$out/headless.err" | tail -5)"
[ -f "$out/shots/home.png" ] || fail "no picture of the home screen"
loaded "$out/headless.err" >"$out/headless.libs"
grep -q '^libpango-1.0' "$out/headless.libs" || fail "the loader's list is empty or unreadable"
refuse "$out/headless.libs" "the headless start" libcurl libzip libsecret libSDL2 libcrypto libssl libcpp-httplib

if command -v xvfb-run >/dev/null; then
    if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi  # as window_xvfb.sh
    LD_DEBUG=libs timeout 60 xvfb-run -a -s "-screen 0 1080x1920x24" "$rozazed" --documents "$out/wdocuments" \
        --temp "$out/wtemp" --window-shot "$out/window.png" >"$out/window.out" 2>"$out/window.err" ||
        fail "window run failed: $(grep -v '^ *[0-9]*:' "$out/window.err" | tail -5)"
    loaded "$out/window.err" >"$out/window.libs"
    grep -q '^libSDL2' "$out/window.libs" || fail "the window ran without SDL?"
    refuse "$out/window.libs" "the window's start" libcurl libzip libsecret libcrypto libssl libcpp-httplib
fi
echo "startup_libraries: headless $(wc -l <"$out/headless.libs") shared objects"
