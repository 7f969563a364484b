#!/bin/sh
# Runs a Windows test program under Wine in the build's own prefix.
# GW_WINEPREFIX is set by CTest (cmake/testing.cmake); a fallback keeps
# hand-run programs working.
: "${WINEPREFIX:=${GW_WINEPREFIX:-$HOME/.wine-gwmessenger}}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG=-all
WINE=$(command -v wine || command -v wine-stable)
exec "$WINE" "$@"
