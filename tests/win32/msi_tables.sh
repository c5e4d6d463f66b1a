#!/bin/bash
# The tables of the Windows Installer package, read with msiinfo: what a
# reviewer expects to find in them, the rules of Windows Installer's own
# validation (the ICEs) that a package built by wixl can break, since wixl
# checks none of them, and the codes that make upgrades work: the upgrade code
# never changes, the product code follows from the version.
#
#   msi_tables.sh <package.msi> <version> <next version> <the exe it holds>
# with CMAKE_COMMAND, POMURIKO_MSI_SETTINGS, POMURIKO_MSI_SCRIPT,
# POMURIKO_ASSETS and POMURIKO_PRODUCT_NAME in the environment (CMake sets them).
set -euo pipefail
MSI=$1 VERSION=$2 NEXT=$3 EXE=$4
# Every package ever published carries this code; a package with another
# would install beside the old game instead of replacing it.
UPGRADE_CODE="{BCBB9A52-9DD4-4DC5-8C39-F9AB00120A0D}"
PROBLEMS=0
problem() { echo "FAULT: $*"; PROBLEMS=$((PROBLEMS + 1)); }
command -v msiinfo >/dev/null || { echo "msiinfo is not installed (scripts/setup.sh installs msitools)"; exit 1; }
[ -f "$MSI" ] || { echo "no package $MSI (cmake --build --preset windows --target msi)"; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-msi-tables.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The rows of a table, tab-separated, without msiinfo's three header lines;
# the package's own tables are read once.
export_rows() { msiinfo export "$2" "$1" | tail -n +4 | tr -d '\r'; }
mkdir "$WORK/tables"
for table in Property Directory Component File FeatureComponents Media Shortcut Icon Upgrade LaunchCondition; do
    export_rows "$table" "$MSI" >"$WORK/tables/$table"
done
rows() {  # table [another package]
    if [ $# -eq 1 ]; then cat "$WORK/tables/$1"; else export_rows "$1" "$2"; fi
}
property() { rows Property ${2:+"$2"} | awk -F '\t' -v k="$1" '$1 == k { print $2 }'; }
suminfo() { msiinfo suminfo "$MSI" | sed -n "s/^$1: //p"; }

# The tables a reviewer looks at.
tables=$(msiinfo tables "$MSI")
for table in Property Directory Component File Feature FeatureComponents Media Shortcut Icon Upgrade \
             LaunchCondition InstallExecuteSequence; do
    grep -qx "$table" <<<"$tables" || problem "no $table table"
done

# The names in the built package, not only in the source: wixl 0.101 leaves
# Japanese text empty unless the build puts it back in code page 932.
while IFS='~' read -r what got want; do
    [ "$got" = "$want" ] || problem "$what is \"$got\", not \"$want\""
done <<EOF2
ProductName~$(property ProductName)~$POMURIKO_PRODUCT_NAME
ProductVersion~$(property ProductVersion)~$VERSION
UpgradeCode~$(property UpgradeCode)~$UPGRADE_CODE
ALLUSERS (per machine)~$(property ALLUSERS)~1
database code page~$(msiinfo export "$MSI" _ForceCodepage | tr -d '\r' | awk -F '\t' 'NR == 3 { print $1 }')~932
summary template (x64 lands in Program Files)~$(suminfo Template)~x64;1041
shortcut~$(rows Shortcut | cut -f 2,3,5,9,12)~ProgramMenuFolder	pomuriko|$POMURIKO_PRODUCT_NAME	[INSTALLDIR]pomuriko.exe	pomuriko.ico	INSTALLDIR
icon of the entry~$(property ARPPRODUCTICON) $(rows Icon | cut -f 1)~pomuriko.ico pomuriko.ico
EOF2
[ -n "$(property Manufacturer)" ] || problem "no publisher"
rows LaunchCondition | grep -q "^NOT WIX_DOWNGRADE_DETECTED	.*$POMURIKO_PRODUCT_NAME" ||
    problem "the downgrade refusal says nothing: $(rows LaunchCondition)"
for text in Subject Author Comments; do
    LC_ALL=C grep -q '^[ -~]*$' <<<"$(suminfo "$text")" || problem "the summary's $text is not ASCII (wixl writes it in UTF-8)"
done

# Program Files\pomuriko\ holds the exe and the licence, and Tools\ holds the
# assets: the list of cmake/assets.cmake, nothing more.
dirs=$(rows Directory | cut -f 1-3 | sort)
for dir in "INSTALLDIR	ProgramFiles64Folder	pomuriko" "ToolsFolder	INSTALLDIR	Tools"; do
    grep -qxF "$dir" <<<"$dirs" || problem "no directory row \"$dir\""
done
placed=$(awk -F '\t' 'NR == FNR { dir[$1] = $3; next } { print dir[$2] "/" $3 }' <(rows Component) <(rows File) | sort)
want=$( { echo INSTALLDIR/pomuriko.exe; echo INSTALLDIR/LICENSE.txt; for a in $POMURIKO_ASSETS; do echo "ToolsFolder/$a"; done; } | sort)
[ "$placed" = "$want" ] || problem "the files are placed as $(echo $placed), not as $(echo $want)"
exe_row=$(rows File | awk -F '\t' '$1 == "pomuriko.exe"')
[ "$(cut -f 4 <<<"$exe_row")" = "$(stat -c %s "$EXE")" ] || problem "the exe in the package is not the stripped one"
[ -n "$(cut -f 5 <<<"$exe_row")" ] || problem "the exe has no version in the File table"
# The size the installed programs' list shows, in KiB.
bytes=$(rows File | awk -F '\t' '{ s += $4 } END { print s }')
[ "$(property ARPSIZE)" = $(((bytes + 1023) / 1024)) ] || problem "ARPSIZE $(property ARPSIZE) for $bytes bytes"

# Windows Installer's validation rules that the package could break.
components=$(rows Component)
files=$(rows File)
# ICE08: component codes are unique. ICE18-ICE21: every component is in a feature.
[ -z "$(cut -f 2 <<<"$components" | sort | uniq -d)" ] || problem "a component code is used twice"
[ -z "$(cut -f 2 <<<"$components" | grep -v '^{[0-9A-F-]\{36\}}$')" ] || problem "a component without a code"
for c in $(cut -f 1 <<<"$components"); do
    rows FeatureComponents | cut -f 2 | grep -qxF "$c" || problem "component $c is in no feature"
    # ICE19/ICE38-like: the key path is a file of the component itself.
    key=$(awk -F '\t' -v c="$c" '$1 == c { print $6 }' <<<"$components")
    awk -F '\t' -v k="$key" -v c="$c" '$1 == k && $2 == c { found = 1 } END { exit !found }' <<<"$files" ||
        problem "component $c has no key path among its files"
    # ICE80: a component of a 64-bit package under ProgramFiles64Folder is 64-bit.
    attributes=$(awk -F '\t' -v c="$c" '$1 == c { print $4 }' <<<"$components")
    [ $((attributes & 256)) -ne 0 ] || problem "component $c is not marked 64-bit"
done
# ICE03-like: every directory's parent exists; every file's component exists.
orphans=$(awk -F '\t' 'NR == FNR { known[$1] = 1; next } $2 != "" && !known[$2] { print $1 }' \
    <(rows Directory) <(rows Directory))
[ -z "$orphans" ] || problem "directories without their parent: $orphans"
[ -z "$(cut -f 2 <<<"$files" | grep -vxF -f <(cut -f 1 <<<"$components"))" ] || problem "a file without its component"
# The files' sequence numbers run from 1 without a gap, all on the one medium.
count=$(wc -l <<<"$files")
[ "$(cut -f 8 <<<"$files" | sort -n | tr '\n' ' ')" = "$(seq -s ' ' 1 "$count") " ] || problem "file sequence numbers are not 1..$count"
[ "$(rows Media | cut -f 2)" = "$count" ] || problem "the medium's last sequence is not $count"

# One version is one product: the same version built again keeps the product
# code, so Windows Installer refuses to install it twice; the next version
# has a code of its own and a new package code; the upgrade code never moves.
build() {  # version output
    "$CMAKE_COMMAND" -DSETTINGS="$POMURIKO_MSI_SETTINGS" -DVERSION="$1" -DEXE="$EXE" -DOUTPUT="$2" \
        -P "$POMURIKO_MSI_SCRIPT" >"$WORK/build.log" 2>&1 || { cat "$WORK/build.log"; exit 1; }
}
build "$VERSION" "$WORK/again.msi"
build "$NEXT" "$WORK/next.msi"
[ "$(property ProductCode "$WORK/again.msi")" = "$(property ProductCode)" ] || problem "the same version got another product code"
[ "$(property ProductCode "$WORK/next.msi")" != "$(property ProductCode)" ] || problem "the next version kept the product code"
[ "$(property UpgradeCode "$WORK/next.msi")" = "$UPGRADE_CODE" ] || problem "the next version has another upgrade code"
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
[ "$(package_code "$WORK/again.msi")" != "$(package_code "$MSI")" ] || problem "two builds share a package code"
# A newer version is replaced (major upgrade), an older or the same one is not.
rows Upgrade | grep -q "^$UPGRADE_CODE		$VERSION		1		WIX_UPGRADE_DETECTED" || problem "no major upgrade of older versions: $(rows Upgrade)"

[ $PROBLEMS -eq 0 ] || { echo "$PROBLEMS fault(s)"; exit 1; }
echo "PASS: $(wc -l <<<"$files") files, $(wc -l <<<"$components") components, $(stat -c %s "$MSI") bytes"
