#!/usr/bin/env bash
# Packs this build tree's program into the Debian package (as scripts/package
# does, without building anything) and looks at what the package holds: the
# file list, the dependencies, the control fields, the desktop entry, the
# AppStream data, the icons, the manual page and the program's answer.
#   package_test.sh BUILD_DIR
# Exit 77 ("Skipped" for ctest) when a tool is missing; under CI=true that fails.
set -uo pipefail

build="$1"
version="28.02.05"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "missing: ${missing[*]} (Debian packages dpkg-dev, desktop-file-utils, appstream, man-db)"
    [ "${CI:-}" = true ] && { echo "FAIL: missing under CI=true"; exit 1; }
    exit 77
fi

work="$(mktemp -d /tmp/velko-package-XXXXXX)"
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
deb="$work/out/velko_${version}_amd64.deb"
[ -f "$deb" ] || { ls -R "$work/out"; echo "FAIL: no $deb"; exit 1; }

# The file list, exactly (directories left out).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
sort >"$work/want" <<'EOF'
./usr/bin/velko
./usr/share/applications/velko.desktop
./usr/share/doc/velko/changelog.gz
./usr/share/doc/velko/copyright
./usr/share/icons/hicolor/128x128/apps/velko.png
./usr/share/icons/hicolor/16x16/apps/velko.png
./usr/share/icons/hicolor/22x22/apps/velko.png
./usr/share/icons/hicolor/24x24/apps/velko.png
./usr/share/icons/hicolor/256x256/apps/velko.png
./usr/share/icons/hicolor/32x32/apps/velko.png
./usr/share/icons/hicolor/48x48/apps/velko.png
./usr/share/icons/hicolor/64x64/apps/velko.png
./usr/share/icons/hicolor/scalable/apps/velko.svg
./usr/share/man/man1/velko.1.gz
./usr/share/lintian/overrides/velko
./usr/share/metainfo/de.velko.velko.metainfo.xml
./usr/share/velko/TOLVARI1.TLV
./usr/share/velko/auslesen.htm
./usr/share/velko/dateiname.htm
./usr/share/velko/drucker.htm
./usr/share/velko/fehtolv
./usr/share/velko/tolvaris.htm
EOF
diff -u "$work/want" "$work/files" || fail "file list (- wanted, + in the package)"
# Owned by root, nothing writable by others, no setuid: the port is the group's business.
dpkg-deb -c "$deb" | awk '$2 != "root/root" || $1 ~ /s|w.$/ {print}' >"$work/odd"
[ -s "$work/odd" ] && fail "owners or modes: $(cat "$work/odd")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velko ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends="$(field Depends)"
echo "Depends: $depends"
# The package names alone, one per line (alternatives too, versions dropped).
names="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$')"
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 \
    libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core; do
    grep -Fxq "$pkg" <<<"$names" || fail "Depends lacks $pkg"
done
# Run time only: no compiler, no build tool, no headers.
build_names="$(grep -E '(-dev$|^g\+\+|^gcc|^clang|^cmake$|^ninja-build$|^make$)' <<<"$names")"
[ -n "$build_names" ] && fail "Depends names build packages: $build_names"

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
desktop="$root/usr/share/applications/velko.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=velko --benutzerordner' "$desktop" || fail "the menu does not start the user's folder"
grep -qx 'GenericName=Auslesen von Spielgeräten' "$desktop" || fail "GenericName"
grep -qx 'Icon=velko' "$desktop" || fail "Icon"
metainfo="$root/usr/share/metainfo/de.velko.velko.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo names another release"

# Each PNG is as large as the folder it lies in (width and height from its header).
for png in "$root"/usr/share/icons/hicolor/*x*/apps/velko.png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    got="$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%dx%d", $3*256+$4, $7*256+$8}')"
    [ "$got" = "$size" ] || fail "$png is $got"
done

# Shipped files as in the source tree.
for f in fehtolv auslesen.htm drucker.htm dateiname.htm tolvaris.htm TOLVARI1.TLV; do
    cmp -s "$root/usr/share/velko/$f" "$(dirname "$0")/../../data/$f" || fail "usr/share/velko/$f"
done

# The manual page: clean for groff, and naming every option and variable.
man_text="$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/velko.1.gz" 2>"$work/man.err")"
[ -s "$work/man.err" ] && fail "groff: $(cat "$work/man.err")"
for word in --benutzerordner --ordner --protokoll --help --version VELKO_COM1 VELKO_COM8 \
    VELKO_PROTOKOLL VELKO_DATEN VELKO_DIALOG_LOG XDG_RUNTIME_DIR dialout; do
    grep -q -- "$word" <<<"$man_text" || fail "the manual page does not name $word"
done
# Also every variable the program reads by name.
src="$(dirname "$0")/../../src"
for var in $(grep -rhoE '(qEnvironmentVariable|qEnvironmentVariableIsSet|qgetenv|getenv)\("[A-Z][A-Z0-9_]*"' \
    "$src" | grep -oE '"[A-Z0-9_]+"' | tr -d '"' | sort -u); do
    grep -q -- "$var" <<<"$man_text" || fail "the manual page does not name $var, which VELKO reads"
done

# The packed (stripped) program still answers.
answer="$("$root/usr/bin/velko" --version 2>&1)"
[ "$answer" = "VELKO Version $version Freeware" ] || fail "velko --version: $answer"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "package ok: $(stat -c %s "$deb") bytes, Installed-Size $(field Installed-Size) KiB"
