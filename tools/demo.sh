#!/usr/bin/env bash
# The demo: installs what is missing (Debian 12, as root), builds, and runs a sample host from
# Sample/: without an argument (or with "api") the Win32 host Dravik_API, with "mfc" the MFC host
# Dravik_MFC. With a display it opens the host's window; without one it runs headless for a few
# seconds and writes the last frame as a PNG, whose path it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
case "${1:-api}" in
  api) name=Dravik_API ;;
  mfc) name=Dravik_MFC ;;
  *) echo "usage: bash tools/demo.sh [api|mfc]" >&2; exit 2 ;;
esac
bash tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_WERROR=ON
cmake --build build/release -j "$(nproc)" --target "$name"
host=$root/build/release/Sample/$name/$name

# A display that really opens (root often cannot open a desktop user's display).
if [ "${DRAVIK_BACKEND:-}" != headless ] && [ -n "${DISPLAY:-}" ] &&
   xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "Running $name in a window on $DISPLAY (File, Exit or the close button ends it)."
  cd Sample
  exec env DRAVIK_BACKEND=gtk "$host"
fi

seconds=${DRAVIK_DEMO_SECONDS:-3}
shot=$root/build/${name,,}_frame.png
rm -f "$shot"
echo "Running $name headless for $seconds seconds."
(cd Sample && DRAVIK_BACKEND=headless DRAVIK_QUIT_AFTER_MS=$((seconds * 1000)) \
  DRAVIK_SCREENSHOT="$shot" "$host")
[ -s "$shot" ] || { echo "The host wrote no frame." >&2; exit 1; }
echo "Last frame: $shot"
