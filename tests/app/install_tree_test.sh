#!/usr/bin/env bash
# Installs the build into an empty directory below /usr, as the package does,
# and checks the files that land there: exactly the expected list, a valid
# desktop entry, and AppStream metadata that fits the desktop entry and icons.
set -euo pipefail
build_dir="$1"
# The program's private library folder below /usr (lib/<multiarch>/gewinnrechner).
libdir="/usr/$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null
id=de.tarvelin.gewinnrechner
expected="/usr/bin/gewinnrechner
$libdir/libgewinnrechner_charts.so
$libdir/libgewinnrechner_domain.so
$libdir/libgewinnrechner_storage.so
$libdir/libgewinnrechner_ui.so
/usr/share/applications/$id.desktop
/usr/share/doc/gewinnrechner/changelog.Debian.gz
/usr/share/doc/gewinnrechner/copyright
/usr/share/icons/hicolor/256x256/apps/$id.png
/usr/share/icons/hicolor/48x48/apps/$id.png
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/lintian/overrides/gewinnrechner
/usr/share/man/de/man1/gewinnrechner.1.gz
/usr/share/man/man1/gewinnrechner.1.gz
/usr/share/metainfo/$id.metainfo.xml"
actual="$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | LC_ALL=C sort)"
if [ "$actual" != "$expected" ]; then
    echo "installed files differ:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
# The installed program and the chart library find the program's libraries in
# the installed tree, not in the build tree.
for binary in usr/bin/gewinnrechner "${libdir#/}/libgewinnrechner_charts.so"; do
    found="$(ldd "$root/$binary" | sed -n 's|^\s*libgewinnrechner_ui\.so => \(.*\) (0x[0-9a-f]*)$|\1|p')"
    if [ -z "$found" ] || [ "$(readlink -f "$found")" != "$(readlink -f "$root$libdir/libgewinnrechner_ui.so")" ]; then
        echo "$binary does not find the installed libgewinnrechner_ui.so:"
        ldd "$root/$binary" | grep gewinnrechner || true
        exit 1
    fi
done
desktop-file-validate "$root/usr/share/applications/$id.desktop"
# The menu finds the icon by the name in the desktop entry.
icon="$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")"
for size_file in scalable/apps/$icon.svg 48x48/apps/$icon.png 256x256/apps/$icon.png; do
    test -f "$root/usr/share/icons/hicolor/$size_file" || { echo "icon $icon missing: $size_file"; exit 1; }
done
for size in 48 256; do
    # Width and height in the PNG header, as 32-bit big-endian numbers.
    dimensions="$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" | xargs)"
    expected_dimensions="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    if [ "$dimensions" != "$expected_dimensions" ]; then
        echo "the $size px icon has the header $dimensions"
        exit 1
    fi
done
for compressed in man/man1/gewinnrechner.1.gz man/de/man1/gewinnrechner.1.gz doc/gewinnrechner/changelog.Debian.gz; do
    gzip -t "$root/usr/share/$compressed"
done
appstreamcli validate-tree --no-net "$root"
echo "install tree complete and valid"
