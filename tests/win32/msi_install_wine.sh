#!/bin/bash
# The Windows Installer package as a player on Windows meets it, under Wine in
# a fresh prefix: msiexec /i installs it quietly (the files under Program
# Files\pomuriko, the Start-menu shortcut, the entry of the installed
# programs); the installed exe, started from the shortcut's target and folder
# with its folder read-only, plays a ranked game into
# %LOCALAPPDATA%\pomuriko\pomuriko.ini; a second package of the same version
# and an older one are refused; the next version replaces it (a package built
# here, whose exe differs by a few bytes); msiexec /x removes every file and
# the shortcut and leaves the player's scores.
#
# Wine holds Windows programs to the folder's Unix write bits, which root
# passes; so, run as root, every Windows program here runs without the two
# capabilities that override them, the installer's too: the first one starts
# the prefix's server, which does the game's renames.
#
#   msi_install_wine.sh <package.msi> <next version> <the exe it holds>
#                       <Tools folder> <icon> <installed_probe.exe> <screenshot folder>
# with CMAKE_COMMAND, POMURIKO_MSI_SETTINGS, POMURIKO_MSI_SCRIPT,
# POMURIKO_ASSETS and POMURIKO_PRODUCT_NAME in the environment (CMake sets them).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
MSI=$1 NEXT=$2 EXE=$3 TOOLS=$4 ICON=$5 PROBE=$6 SHOTS=$7
PRODUCT=$POMURIKO_PRODUCT_NAME
E2E_TAG=msi-wine
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png "$SHOTS"/*.log "$SHOTS"/pomuriko.ini
. "$HERE/../support/ranked_game.sh"
need_tools msiinfo iconv
[ -f "$MSI" ] || fail "no package $MSI (cmake --build --preset windows --target msi)"
wine_work msi-wine
DRIVE_C="$WINEPREFIX/drive_c"
GAME="$DRIVE_C/Program Files/pomuriko"
# The prefix's first program starts Wine's desktop process, on the display it
# has: every program here, the installer's too, runs on the one X server, as
# they would in a player's session.
start_xvfb

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
unix_path() {  # a path on the prefix's drive C
    local rest=${1#[Cc]:}
    printf '%s%s' "$DRIVE_C" "${rest//\\//}"
}
property() { msiinfo export "$2" Property | tr -d '\r' | awk -F '\t' -v k="$1" '$1 == k { print $2 }'; }
VERSION=$(property ProductVersion "$MSI")
PUBLISHER=$(property Manufacturer "$MSI")

RUNS=0
msiexec() {  # /i|/x package: quietly, with a log; the status is msiexec's
    local start=$EPOCHREALTIME status=0
    RUNS=$((RUNS + 1))
    held_wine msiexec "$1" "$(windows_path "$2")" /qn /l*v "$(windows_path "$SHOTS/msiexec-$RUNS.log")" || status=$?
    LAST_SECONDS=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
    log "msiexec $1 $(basename "$2"): status $status in $LAST_SECONDS s"
    return $status
}

# A registry key of the prefix as Windows' own regedit exports it, in UTF-8.
export_key() {  # key
    rm -f "$WORK/export.reg"
    held_wine regedit /E "$(windows_path "$WORK/export.reg")" "$1" 2>/dev/null || true
    [ -f "$WORK/export.reg" ] && iconv -f UTF-16LE -t UTF-8 "$WORK/export.reg" | tr -d '\r'
    return 0
}
# The entries of the installed programs that carry the game's name, one line
# each: version, publisher, size in KiB.
game_entries() {
    export_key 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall' | awk -v name="$PRODUCT" '
        function flush() { if (shown == name) print version "|" publisher "|" size; shown = version = publisher = size = "" }
        function value() { v = substr($0, index($0, "=") + 1); gsub(/^"|"$/, "", v); return v }
        /^\[/ { flush(); next }
        /^"DisplayName"=/ { shown = value() }
        /^"DisplayVersion"=/ { version = value() }
        /^"Publisher"=/ { publisher = value() }
        /^"Size"=/ { size = value() }
        END { flush() }'
}
# The shortcuts named after the game in the Start menu. Windows puts a
# per-machine package's in the common Start menu (ProgramData), Wine 8 in
# the installing user's; either is the player's Start menu.
shortcuts() { find "$DRIVE_C" -path '*/Start Menu/Programs/*' -name "$PRODUCT.lnk" 2>/dev/null; }
probe() { held_wine "$PROBE" "$@" 2>&1 | tr -d '\r'; }
field() { sed -n "s/^$1=//p" <<<"$2"; }
installed_files() { (cd "$GAME" 2>/dev/null && find . -type f | sort); }
expected_files() { { echo ./pomuriko.exe; echo ./LICENSE.txt; for a in $POMURIKO_ASSETS; do echo "./Tools/$a"; done; } | sort; }
players_file() { find "$DRIVE_C/users" -path '*/AppData/Local/pomuriko/pomuriko.ini' 2>/dev/null | head -n 1; }

# --- The quiet install.
msiexec /i "$MSI" || fail "the install failed (see $SHOTS/msiexec-$RUNS.log)"
INSTALL_SECONDS=$LAST_SECONDS
[ "$(installed_files)" = "$(expected_files)" ] || problem "installed: $(installed_files | tr '\n' ' ')"
cmp -s "$EXE" "$GAME/pomuriko.exe" || problem "the installed exe is not the package's"
for a in $POMURIKO_ASSETS; do
    cmp -s "$TOOLS/$a" "$GAME/Tools/$a" || problem "Tools/$a differs from the source's"
done

mapfile -t links < <(shortcuts)
[ ${#links[@]} -eq 1 ] || fail "${#links[@]} shortcuts named $PRODUCT in the Start menu: ${links[*]}"
link="C:${links[0]#"$DRIVE_C"}"
link=$(tr / '\\' <<<"$link")
shortcut=$(probe shortcut "$link")
TARGET=$(field Target "$shortcut")
FOLDER=$(field WorkingDirectory "$shortcut")
FOLDER=${FOLDER%\\}
[ "${TARGET,,}" = 'c:\program files\pomuriko\pomuriko.exe' ] || problem "the shortcut starts \"$TARGET\""
[ "${FOLDER,,}" = 'c:\program files\pomuriko' ] || problem "the shortcut starts in \"$FOLDER\", where .\\Tools is not"
icon=$(field Icon "$shortcut")
[ -n "$icon" ] && cmp -s "$ICON" "$(unix_path "$icon")" || problem "the shortcut's icon \"$icon\" is not the game's"

mapfile -t entries < <(game_entries)
[ ${#entries[@]} -eq 1 ] || fail "${#entries[@]} entries named $PRODUCT among the installed programs"
kib=$(installed_files | (cd "$GAME" && xargs stat -c %s) | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')
[ "${entries[0]}" = "$VERSION|$PUBLISHER|$kib" ] ||
    problem "the entry shows version|publisher|KiB \"${entries[0]}\", not \"$VERSION|$PUBLISHER|$kib\""
product_icon=$(export_key 'HKEY_LOCAL_MACHINE\Software\Classes\Installer\Products' | sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p')
cmp -s "$ICON" "$(unix_path "${product_icon//\\\\/\\}")" || problem "the entry's icon \"$product_icon\" is not the game's"

# The exe and the package say the same of the game.
version=$(probe version 'C:\Program Files\pomuriko\pomuriko.exe')
exe_version=$(msiinfo export "$MSI" File | tr -d '\r' | awk -F '\t' '$1 == "pomuriko.exe" { print $5 }')
while IFS='~' read -r what got want; do
    [ "$got" = "$want" ] || problem "the exe's $what is \"$got\", the package's \"$want\""
done <<EOF2
ProductName~$(field ProductName "$version")~$PRODUCT
ProductVersion~$(field ProductVersion "$version")~$VERSION
CompanyName~$(field CompanyName "$version")~$PUBLISHER
FixedFileVersion~$(field FixedFileVersion "$version")~$exe_version
FileDescription~$(field FileDescription "$version")~$(field Description "$shortcut")
EOF2
[[ "$(field LegalCopyright "$version")" == *"$PUBLISHER"* ]] || problem "the copyright does not name $PUBLISHER"

# --- A ranked game of the installed exe, started as the shortcut starts it,
# in a folder the player may not write.
chmod -R a-w "$GAME"
BEFORE=$(cd "$GAME" && find . | sort)
(cd "$(unix_path "$FOLDER")" && exec "${HELD[@]}" "$WINE" "$TARGET") >"$SHOTS/game.log" 2>&1 &
GAME_PID=$!
wait_until 60 window_shown "$MAIN_TITLE" || fail "the main window did not open"
# The error report comes before the main window when the sprites are missing.
window_gone "$ERROR_TITLE" || fail "an error report opened at the start"
play_ranked_game wine
# The end of the run keeps the player's file beside the screenshots.
players_row() { INI=$(players_file); has_row "$INI" wine; }
# The first use of the player's folder loads the shell, which takes seconds
# on a busy machine.
if ! wait_until 30 players_row; then
    for window in $(xdo search --onlyvisible --name . 2>/dev/null); do log "a window shows: $(xdo getwindowname "$window")"; done
    fail "no row in the prefix's AppData/Local/pomuriko/pomuriko.ini; its names:" \
         "$(grep -a '^Name=' "$INI" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr '\r\n' '  ');" \
         "beside the exe: $(cd "$GAME" && find . -name '*.ini')"
fi
log "the row is in $INI"
shot "ranked"
window_gone "$ERROR_TITLE" || problem "an error report opened after the game"
[ "$(cd "$GAME" && find . | sort)" = "$BEFORE" ] || problem "written beside the exe: $(cd "$GAME" && find . | sort)"
EXIT_ASKED=1
stop_pid "$GAME_PID"
GAME_PID=""
chmod -R u+w "$GAME"
PLAYERS=$(players_file)
cp "$PLAYERS" "$WORK/scores"

# --- The same version again, from another build: never a second entry.
# Windows refuses the package (1638, another version of the product is
# installed); Wine 8 installs it over the first, as a repair.
"$CMAKE_COMMAND" -DSETTINGS="$POMURIKO_MSI_SETTINGS" -DVERSION="$VERSION" -DEXE="$EXE" -DOUTPUT="$WORK/again.msi" \
    -P "$POMURIKO_MSI_SCRIPT" >"$SHOTS/build-again.log" 2>&1 || fail "cannot build the package again"
msiexec /i "$WORK/again.msi" || true
[ "$(game_entries)" = "${entries[0]}" ] || problem "after a second package of $VERSION the entries are: $(game_entries)"
[ "$(installed_files)" = "$(expected_files)" ] || problem "after a second package of $VERSION: $(installed_files | tr '\n' ' ')"

# --- The next version over it: one entry, the new exe, the same scores.
mkdir "$WORK/next"
cp "$EXE" "$WORK/next/pomuriko.exe"
printf 'version %s\n' "$NEXT" >>"$WORK/next/pomuriko.exe"
"$CMAKE_COMMAND" -DSETTINGS="$POMURIKO_MSI_SETTINGS" -DVERSION="$NEXT" -DEXE="$WORK/next/pomuriko.exe" \
    -DOUTPUT="$WORK/next.msi" -P "$POMURIKO_MSI_SCRIPT" >"$SHOTS/build-next.log" 2>&1 || fail "cannot build version $NEXT"
msiexec /i "$WORK/next.msi" || fail "the upgrade to $NEXT failed"
mapfile -t entries < <(game_entries)
[ ${#entries[@]} -eq 1 ] && [ "${entries[0]%%|*}" = "$NEXT" ] || problem "after the upgrade the entries are: ${entries[*]}"
cmp -s "$WORK/next/pomuriko.exe" "$GAME/pomuriko.exe" || problem "the upgrade left the old exe"
[ "$(installed_files)" = "$(expected_files)" ] || problem "after the upgrade: $(installed_files | tr '\n' ' ')"
[ "$(shortcuts | wc -l)" -eq 1 ] || problem "$(shortcuts | wc -l) shortcuts after the upgrade"
cmp -s "$WORK/scores" "$PLAYERS" || problem "the upgrade changed the player's scores"

# --- The older version over the newer: refused, the newer stays.
msiexec /i "$MSI" && problem "version $VERSION was installed over $NEXT"
[ "$(game_entries)" = "$(printf '%s\n' "${entries[@]}")" ] || problem "the refused downgrade changed the entry: $(game_entries)"
cmp -s "$WORK/next/pomuriko.exe" "$GAME/pomuriko.exe" || problem "the refused downgrade changed the exe"

# --- The quiet uninstall: nothing of the game left but the player's scores.
msiexec /x "$WORK/next.msi" || fail "the uninstall failed"
UNINSTALL_SECONDS=$LAST_SECONDS
left=$(find "$DRIVE_C/Program Files" "$DRIVE_C/Program Files (x86)" -iname '*pomuriko*' 2>/dev/null || true)
[ -z "$left" ] || problem "left under Program Files: $left"
[ -z "$(shortcuts)" ] || problem "left in the Start menu: $(shortcuts)"
[ -z "$(game_entries)" ] || problem "left among the installed programs: $(game_entries)"
cmp -s "$WORK/scores" "$PLAYERS" || problem "the uninstall changed or removed the player's scores"

log "package $(stat -c %s "$MSI") bytes; quiet install $INSTALL_SECONDS s, quiet uninstall $UNINSTALL_SECONDS s"
finish
