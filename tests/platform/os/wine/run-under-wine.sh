#!/usr/bin/env bash
# Runs a Windows test program under Wine, headless: a private prefix (made on first use, with Wine's
# null display driver, so no X server is needed), no debug output, the server ended afterwards.
# The prefix (about 700 MB) is removed after the run unless VTQ_KEEP_WINEPREFIX is set.
# Usage: run-under-wine.sh PREFIX_DIR PROGRAM.exe
set -euo pipefail
prefix=$1 program=$2
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine64 not found (Debian package wine64)" >&2; exit 1; }
server=$(command -v wineserver || true)
[ -n "$server" ] || server=/usr/lib/wine/wineserver
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if [ ! -f "$prefix/.vtq-ready" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix"
  "$wine" wineboot -i >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  "$server" -w
  touch "$prefix/.vtq-ready"
fi
status=0
"$wine" "$program" || status=$?
"$server" -k 2>/dev/null || true
[ -n "${VTQ_KEEP_WINEPREFIX:-}" ] || rm -rf "$prefix"
exit $status
