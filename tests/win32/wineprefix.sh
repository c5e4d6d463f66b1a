#!/bin/sh
# Makes a Wine prefix in the folder given (created when missing) for the
# Windows build's tests: a 64-bit prefix without Mono or Gecko, with the IPA
# Gothic fonts in its Fonts folder and the Japanese fonts that the game names
# ("ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic", ...) mapped to them, so that
# Japanese captions show as text rather than as boxes. The fonts come from the
# Debian package fonts-ipafont-gothic; nothing is read from the machine's own
# prefix. Ends by marking the folder as a finished prefix.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 PREFIX-FOLDER" >&2; exit 2; }
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
FONTS=${IPA_FONT_DIR:-/usr/share/fonts/opentype/ipafont-gothic}

mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
export WINEPREFIX
export WINEDEBUG=-all
# No Mono, no Gecko, and no menu entries written into the machine's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -f "$WINEPREFIX/.pomuriko-ready"

"$WINE" wineboot --init
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp "$FONTS/ipag.ttf" "$FONTS/ipagp.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"

# Font registration and substitutes go in as one .reg file: one start of
# regedit instead of one of reg.exe per entry. The file is UTF-16LE, the only
# form regedit reads Japanese names from.
reg="$WINEPREFIX/pomuriko-fonts.reg"
{
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
    printf '"IPAGothic (TrueType)"="ipag.ttf"\r\n'
    printf '"IPAPGothic (TrueType)"="ipagp.ttf"\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for name in "ＭＳ Ｐゴシック" "MS PGothic" "MS UI Gothic"; do
        printf '"%s"="IPAPGothic"\r\n' "$name"
    done
    for name in "ＭＳ ゴシック" "MS Gothic"; do
        printf '"%s"="IPAGothic"\r\n' "$name"
    done
    printf '\r\n'
    # Latin dialog fonts fall back to IPA P Gothic for the characters they lack.
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for name in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
        printf '"%s"=hex(7):69,00,70,00,61,00,67,00,70,00,2e,00,74,00,74,00,66,00,2c,00,49,00,50,00,41,00,50,00,47,00,6f,00,74,00,68,00,69,00,63,00,00,00,00,00\r\n' "$name"
    done
} | iconv -f UTF-8 -t UTF-16LE | { printf '\377\376'; cat; } >"$reg"
"$WINE" regedit /S "$(printf '%s' "$reg" | sed 's|/|\\|g; s|^|Z:|')"
rm -f "$reg"

# The registry reaches its files when the prefix's server ends. Wine's own
# services may keep it up, so they are shut down, and ended if they linger.
"$WINE" wineboot --shutdown || true
timeout 60 "$WINESERVER" -w || "$WINESERVER" -k || true
touch "$WINEPREFIX/.pomuriko-ready"
