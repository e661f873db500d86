#!/usr/bin/env bash
# Installed as desktop applications are: cmake --install into a staging folder (DESTDIR) puts the
# program, its assets, the desktop entry, the metainfo, the icons and the man page where the
# desktop looks for them; the Debian validators accept the entry and the metainfo; the installed
# program runs from there and finds its pictures.
# Usage: install.sh ROZAZED ARTIFACT_DIR
set -euo pipefail
rozazed=$1
out=$2
build=$(dirname "$rozazed")
rm -rf "$out"
mkdir -p "$out"

fail() {
    echo "install: $*" >&2
    exit 1
}

DESTDIR="$out/stage" cmake --install "$build" --prefix /usr >"$out/install.log" 2>&1 || fail "install failed: $(cat "$out/install.log")"
root="$out/stage/usr"
id=net.orvane.Rozazed
expected=(
    bin/rozazed
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/man/man1/rozazed.1
    share/rozazed/assets/common/pics/logo.png
    share/rozazed/assets/pics/graph_icon.png
)
for size in 16 24 32 48 64 128 256 512; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "missing $file; installed: $(cd "$root" && find . -type f | head -40)"
done
grep -q '^MimeType=x-scheme-handler/zizerovevozad;$' "$root/share/applications/$id.desktop" || fail "no handler for the journal's scheme"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate refused the entry"
else
    echo "install: desktop-file-validate is not installed (desktop-file-utils)" >&2
    exit 77
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml" >"$out/appstream.log" 2>&1 ||
        fail "appstreamcli refused the metainfo: $(cat "$out/appstream.log")"
else
    echo "install: appstreamcli is not installed (appstream)" >&2
    exit 77
fi
if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$root/share/man/man1/rozazed.1" >"$out/man.txt" 2>"$out/man.err" || fail "the man page does not render"
fi

[ "$("$root/bin/rozazed" --version)" = "Orvane Rozazed 2.21" ] || fail "--version of the installed program"
printf 'wait 800\nshot home\n' >"$out/run.script"
"$root/bin/rozazed" --headless --documents "$out/docs" --temp "$out/temp" --clock "2027-01-20 10:00" \
    --script "$out/run.script" --shots "$out/shots" 2>"$out/run.err" || fail "the installed program failed: $(cat "$out/run.err")"
if grep -q "placeholder" "$out/run.err"; then fail "the installed program did not find its pictures: $(grep placeholder "$out/run.err" | head -3)"; fi
echo "install: ok"
