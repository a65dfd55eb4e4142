#!/usr/bin/env bash
# Screenshots of the kit gallery under Wine: light and dark, at 1x and 2x, plus a
# message box and the frame's menu. Saved to build/screens/gallery-*.png.
source "$(dirname "$0")/../../scripts/lib.sh"
ensure_packages
unset DISPLAY
start_wine
out="$BUILD/screens"
mkdir -p "$out"
shoot() {
  local name=$1; shift
  (cd "$BUILD/windows" && wine dormero_gallery.exe "$@") &
  local pid=$!
  for _ in $(seq 40); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Kit gallery' && break
    sleep 0.5
  done
  sleep 3
  import -window root "$out/gallery-$name.png"
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  log "saved $out/gallery-$name.png"
}
shoot light light
shoot dark dark
shoot light-2x light --scale 2
shoot dark-2x dark --scale 2
shoot light-msgbox light --msgbox
shoot dark-msgbox dark --msgbox
shoot dark-menu dark --menu
shoot light-feedback light --feedback
shoot dark-feedback dark --feedback
shoot light-support light --support
shoot dark-support dark --support
