#!/usr/bin/env bash
# Runs a command with Wine ready for it: on a virtual display unless one is
# given, in the prefix build-win/wineprefix (or $QUARVEL_WIN_BUILD_DIR's),
# with one wineserver started and warmed up first and stopped at the end,
# whatever happens. Usage: wine-session.sh COMMAND [ARG...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${QUARVEL_WIN_BUILD_DIR:-build-win}"
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

case "$build_dir" in
  /*) export WINEPREFIX="$build_dir/wineprefix" ;;
  *) export WINEPREFIX="$PWD/$build_dir/wineprefix" ;;
esac
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install .NET or Gecko
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
# Every window in one virtual desktop: without a window manager Wine waits
# 2 s for one whenever a window closes. The desktop is read when Wine
# starts, so a new prefix starts again once it is set.
desktop='HKCU\Software\Wine\Explorer'
if ! wine reg query "$desktop" /v Desktop >/dev/null 2>&1; then
  wine reg add "$desktop" /v Desktop /d Default /f >/dev/null
  wine reg add "$desktop\\Desktops" /v Default /d 1024x768 /f >/dev/null
  wineserver -k
  wineserver -w
  wineserver -p
fi
wine cmd /c exit

"$@"
