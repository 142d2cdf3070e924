#!/usr/bin/env bash
# Makes a Wine prefix for running the Windows build: wineboot, windows that
# close at once without a window manager, a null ALSA device so that MCI
# plays without a sound card, and the dialogs' Chinese face. Idempotent and
# safe to call from several processes at once.  Usage: wine-prefix.sh DIR
set -euo pipefail
dir=${1:?usage: wine-prefix.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
exec 9>"$dir/.lock"
flock 9
# The marker names the prefix's version: a prefix made by an older version of
# this script is brought up to date.
ready="$dir/.lanternslide-ready-2"
if [ -f "$ready" ]; then exit 0; fi
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$dir/home"
mkdir -p "$HOME"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"
wineboot --init >/dev/null 2>&1
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The dialogs ask for "宋体" (SimSun), whose 12-pixel glyphs on Windows are
# bitmaps. Wine would take WenQuanYi Zen Hei's outlines, drawn without
# smoothing at that size (the font says so) and missing strokes; its "Sharp"
# face carries bitmaps of those sizes, as SimSun does. The file is UTF-16, as
# the names are not ASCII.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
  '"宋体"="WenQuanYi Zen Hei Sharp"' '"SimSun"="WenQuanYi Zen Hei Sharp"' '' |
  iconv -f UTF-8 -t UTF-16 > "$dir/fonts.reg"
/usr/lib/wine/wine64 reg import "Z:${dir//\//\\}\\fonts.reg" >/dev/null 2>&1
wineserver -w
touch "$ready"
