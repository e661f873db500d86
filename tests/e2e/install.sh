#!/usr/bin/env bash
# Installed as desktop applications are: cmake --install into a staging folder (DESTDIR) puts the
# program, its assets, the desktop entry, the metainfo, the icons and the man page where the
# desktop looks for them, leaving the desktop's caches to the packager; the Debian validators
# accept the entry and the metainfo; the installed program runs from there and finds its
# pictures. Installed straight into a prefix, the entry names the program there and the install
# registers the address handler and the icons with the desktop.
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
entry="$root/share/applications/$id.desktop"
grep -q '^MimeType=x-scheme-handler/zizerovevozad;$' "$entry" || fail "no handler for the journal's scheme"
grep -qx 'Exec=/usr/bin/rozazed %u' "$entry" || fail "Exec does not name the installed program: $(grep ^Exec "$entry")"
grep -qx 'TryExec=/usr/bin/rozazed' "$entry" || fail "TryExec does not name the installed program: $(grep ^TryExec "$entry")"
[ ! -e "$root/share/applications/mimeinfo.cache" ] || fail "a staged install ran update-desktop-database"
[ ! -e "$root/share/icons/hicolor/icon-theme.cache" ] || fail "a staged install ran gtk-update-icon-cache"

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
# Straight into a prefix (as into ~/.local), stripped: registered, and the program carries no
# debug information.
prefix="$out/prefix dir"
cmake --install "$build" --prefix "$prefix" --strip >"$out/prefix-install.log" 2>&1 ||
    fail "install into a prefix failed: $(cat "$out/prefix-install.log")"
entry="$prefix/share/applications/$id.desktop"
grep -qxF "Exec=\"$prefix/bin/rozazed\" %u" "$entry" || fail "Exec in a prefix with a space: $(grep ^Exec "$entry")"
grep -qxF "TryExec=$prefix/bin/rozazed" "$entry" || fail "TryExec in a prefix: $(grep ^TryExec "$entry")"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry with a quoted Exec"
if command -v update-desktop-database >/dev/null; then
    grep -q "^x-scheme-handler/zizerovevozad=$id.desktop;" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
        fail "the install did not register the address handler: $(cat "$out/prefix-install.log")"
fi
if command -v gtk-update-icon-cache >/dev/null; then
    [ -s "$prefix/share/icons/hicolor/icon-theme.cache" ] || fail "the install did not update the icon cache"
fi
if command -v readelf >/dev/null && readelf -S "$prefix/bin/rozazed" | grep -q '\.debug_'; then
    fail "the installed program carries debug information"
fi
"$prefix/bin/rozazed" --version >/dev/null || fail "the program installed into a prefix does not run"
echo "install: ok"
