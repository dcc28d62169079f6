#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what a desktop needs of it,
# makes the prefix read-only and starts the installed player headless as a user
# who cannot write there (nobody, when the tests run as root): the first start
# makes the demo library; a second one resumes a track whose picture is in its
# tags; the installed orvane-inspect loads that album's cover. The log and the
# scratch pictures must land in the state folder and
# nothing in the prefix.
set -euo pipefail
build=$1
id=$2
tmp=$(mktemp -d)
[ -n "${KEEP_TMP:-}" ] || trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The program folder with its skin, words and sensor library; links in bin/.
program=$prefix/lib/orvane
for exe in orvane orvane-inspect orvane-ctl; do
  [ -x "$program/$exe" ] || fail "$exe is not installed in lib/orvane"
  [ "$(readlink -f "$prefix/bin/$exe")" = "$(readlink -f "$program/$exe")" ] || fail "bin/$exe does not lead to the program folder"
  [ -s "$prefix/share/man/man1/$exe.1.gz" ] || fail "no man page for $exe"
  zcat "$prefix/share/man/man1/$exe.1.gz" | grep -q "^\.TH $(echo "$exe" | tr a-z A-Z) 1" || fail "man page of $exe has no title"
done
[ -f "$program/HTCSensorSDK.dll" ] || fail "the sensor library is not beside the player"
skin=$(find "$build/gfx" -name '*.png' | wc -l)
[ "$skin" -gt 0 ] && [ "$(find "$program/gfx" -name '*.png' | wc -l)" -eq "$skin" ] || fail "the skin is not installed whole"
[ -z "$(find "$program/gfx" -mindepth 1 ! -name '*.png')" ] || fail "gfx/ holds more than the skin's pictures"
# lang.ini as the program reads it: UTF-16LE lines ending in CR LF.
iconv -f UTF-16LE -t UTF-8 "$program/lang.ini" | grep -q $'^s_Quit=Quit\r$' || fail "lang.ini is not UTF-16LE with CR LF"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no $id.desktop"
grep -qx "StartupWMClass=$id" "$desktop" || fail "StartupWMClass is not $id"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"
grep -qx "Exec=orvane" "$desktop" || fail "Exec is not orvane"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $id.desktop"
for size in 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" || fail "no ${size}px icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
desktop-file-validate "$desktop" || fail "$id.desktop is not valid"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.txt" || { cat "$tmp/appstream.txt"; fail "the metainfo is not valid"; }

chmod -R a-w "$prefix"
before=$(find "$prefix" | sort | md5sum)

# A fresh home of a user who cannot write to the prefix.
home=$tmp/home
mkdir -p "$home/Music"
printf 'wait 500\nquit\n' >"$tmp/quit.txt"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$@"
}
state=$home/.local/state/orvane
log=$state/orvane.log

run "$prefix/bin/orvane" --headless --clock virtual --script "$tmp/quit.txt" >"$tmp/first.txt" 2>&1 ||
  { cat "$tmp/first.txt"; fail "the first start of the installed player failed"; }
grep -q "the demo library is ready" "$tmp/first.txt" || { cat "$tmp/first.txt"; fail "no demo library"; }
if grep -q "cannot open the log\|missing.*skin\|skin.*missing" "$tmp/first.txt"; then cat "$tmp/first.txt"; fail "start-up complained"; fi
[ -s "$log" ] || fail "no log in $state"
iconv -f UTF-16LE -t UTF-8 "$log" | grep -q "quit" || fail "the log does not end with quit"
# One version everywhere: the program's own title line, the metainfo's release
# and every man page.
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
iconv -f UTF-16LE -t UTF-8 "$log" | grep -q "Orvane v$version by Vantrel" || fail "the metainfo's release $version is not the program's version"
for exe in orvane orvane-inspect orvane-ctl; do
  zcat "$prefix/share/man/man1/$exe.1.gz" | head -1 | grep -q "\"Orvane $version\"" || fail "man page of $exe is not of version $version"
done

# The second start resumes a track whose picture is in its tags and writes the
# scratch picture of the now-playing cover.
# (the first track the installed orvane-inspect finds a picture in).
track=
while IFS= read -r -d '' mp3; do
  rm -f "$tmp/picture"
  "$prefix/bin/orvane-inspect" tags "$mp3" --picture "$tmp/picture" >/dev/null 2>&1 || true
  if [ -s "$tmp/picture" ]; then track=$mp3; break; fi
done < <(find "$home/.local/share/orvane/demo" -name '*.mp3' -print0 | sort -z)
[ -n "$track" ] || fail "no demo track with a picture in its tags"
key='Software\Vantrel\Orvane'
run "$prefix/bin/orvane-inspect" reg set HKCU "$key" LastMusic REG_SZ "$(echo "$track" | tr / '\\')" >/dev/null
run "$prefix/bin/orvane-inspect" reg set HKCU "$key" AlwaysLoadEmbedAlbumPic REG_DWORD 1 >/dev/null
rm -f "$log"
run "$prefix/bin/orvane" --headless --clock virtual --script "$tmp/quit.txt" >"$tmp/second.txt" 2>&1 ||
  { cat "$tmp/second.txt"; fail "the second start failed"; }
[ -s "$log" ] || fail "no log in $state at the second start"
[ -s "$state/orvane.bmp" ] || { ls -la "$state"; fail "no scratch picture in $state"; }

# The installed orvane-inspect's album-flow loader puts its scratch picture there
# too, for the album whose only picture is in the tags.
album=$(dirname "$track")
rm -f "$album/folder.jpg" "$album/orvane1.tag" "$album/orvane2.tag"
run "$prefix/bin/orvane-inspect" cover "$album" >"$tmp/cover.txt" 2>&1 || { cat "$tmp/cover.txt"; fail "inspect cover failed"; }
grep -q '"decoded": true' "$tmp/cover.txt" || { cat "$tmp/cover.txt"; fail "inspect cover decoded no picture"; }
[ -s "$state/orvaneaf.bmp" ] || fail "no album-flow scratch picture in $state"

[ "$(find "$prefix" | sort | md5sum)" = "$before" ] || fail "the run wrote into the prefix"
echo "installed, read-only, started twice as $(run id -un 2>/dev/null || echo the user)"
