#!/usr/bin/env bash
# The real program in its window on a virtual X display: it opens a phone-shaped window, draws
# the canvas into it, reads the picture back and ends with the exit event.
# Usage: window_xvfb.sh ROZAZED ARTIFACT_DIR. Skipped (77) where Xvfb is not installed.
set -euo pipefail
rozazed=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
command -v xvfb-run >/dev/null || { echo "window_xvfb: xvfb-run is not installed; skipped"; exit 77; }

fail() {
    echo "window_xvfb: $*" >&2
    exit 1
}

png_size() {
    local w1 w2 w3 w4 h1 h2 h3 h4
    read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$(od -An -tu1 -j16 -N8 "$1")"
    echo "$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))x$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))"
}

# Under AddressSanitizer, leak checking is off for this run only: SDL loads the X libraries and
# unloads them at the end, so their one-time allocations cannot be told apart. Memory errors are
# still caught, and the window loop's own code is leak-checked by its tests on SDL's dummy driver.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi

status=0
timeout 60 xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$rozazed" --documents "$out/documents" --temp "$out/temp" --window-shot "$out/window.png" \
    >"$out/window.out" 2>"$out/window.err" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status; stderr: $(cat "$out/window.err")"
[ -f "$out/window.png" ] || fail "no window picture"
[ "$(head -c 8 "$out/window.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "window.png is not a PNG"
# The window keeps a phone's 9 : 19.5 and fits the 1920-pixel-high screen.
size=$(png_size "$out/window.png")
width=${size%x*}
height=${size#*x}
[ "$width" -gt 0 ] && [ "$height" -le 1920 ] || fail "window.png is $size"
ratio=$((height * 1000 / width))
[ "$ratio" -ge 2150 ] && [ "$ratio" -le 2183 ] || fail "window.png is $size, not of a phone's proportions"
# The window kept its place in the test's own state folder (isolated_xdg.sh), not the user's.
[ -f "${XDG_STATE_HOME:?}/rozazed/window.json" ] || fail "the window's place was not kept in \$XDG_STATE_HOME"
case "$XDG_STATE_HOME" in */rozazed-xdg-*) ;; *) fail "the test runs with the user's state folder $XDG_STATE_HOME" ;; esac
echo "window_xvfb: the window opened and drew a $size picture"
