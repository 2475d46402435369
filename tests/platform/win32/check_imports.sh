#!/usr/bin/env bash
# vorn.scr needs no DLL beyond those every Windows has: its import table names only these.
#   check_imports.sh OBJDUMP VORN_SCR
set -euo pipefail
allowed=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll winmm.dll "
dlls=$("$1" -p "$2" | awk '/DLL Name:/ { print tolower($3) }')
[ -n "$dlls" ] || { echo "FAIL: no import table read from $2"; exit 1; }
status=0
for dll in $dlls; do
  case "$allowed" in
    *" $dll "*) echo "ok   $dll" ;;
    *) echo "FAIL $dll is not a DLL of every Windows"; status=1 ;;
  esac
done
exit $status
