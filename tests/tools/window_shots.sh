#!/usr/bin/env bash
# Screenshots of the program's own windows, driving the test copy under Wine:
# the main window idle and armed, the background tip, the reminder, the password
# prompt and the about window, in the light and the dark theme, and the main
# window in every shipped language. Saved to build/screens/window-*.png.
source "$(dirname "$0")/../../scripts/lib.sh"
# The Chinese language file needs a font with its characters.
APT_PACKAGES+=(fonts-wqy-microhei)
ensure_packages
unset DISPLAY
start_wine
# The Chinese file names the system font of Chinese Windows; here it is the free one.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1 || true
out="$BUILD/screens"
mkdir -p "$out"
run="$BUILD/shots"
probe() { (cd "$BUILD/windows" && wine dormero_probe.exe "$@"); }
shot() {
  sleep "${2:-1.5}"
  import -window root "$out/window-$1.png"
  log "saved $out/window-$1.png"
}

# A fresh folder with the test copy, the languages and the given settings.
prepare() {
  rm -rf "$run"
  mkdir -p "$run/Languages"
  cp "$BUILD/windows/DormeroTest.exe" "$run/"
  cp "$BUILD/windows/Languages/"*.ini "$run/Languages/"
  printf '[Settings]\r\n%b' "$1" >"$run/config.ini"
}
start() { (cd "$run" && wine DormeroTest.exe "$@") & probe wait 60; }
stop() { wineserver -k 2>/dev/null || true; sleep 1; }

# Opens the frame's menu of a fresh start, goes up $2 items, chooses, and shoots as $3.
frame_menu() {
  prepare "$1"
  start
  id=$(xdotool search --name '^Dormero$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + WIDTH - 74)) $((Y + 16)) click 1
  probe menu up "$2"; shot "$3"
  stop
}

for theme in light dark; do
  dark=0; [ $theme = dark ] && dark=1
  base="Language=English\r\ndakmod=$dark\r\nFiveRember=1\r\nRemberTime=2\r\n"

  prepare "${base}ShowFuture=1\r\nTimeCase=2\r\n"
  start; shot "main-$theme"
  probe click "Start Task"; shot "tip-$theme"
  probe click "OK"
  sleep 1; probe show; shot "main-armed-$theme"
  stop

  # A protected daily task saved armed comes back armed; cancelling it asks for the password.
  prepare "${base}ShowFuture=0\r\nstarted=1\r\nTimeCase=3\r\nDialyTime=11:00:00 PM\r\nenabPsw=1\r\nPsw=secret\r\n"
  start; sleep 1; probe show
  probe click "Cancel Task"; shot "password-$theme"
  stop

  # A countdown of three minutes on timers 25 times faster: the reminder after 2.4 s.
  prepare "${base}ShowFuture=0\r\nTimeCase=2\r\nFromTime=12:03:00 AM\r\n"
  DORMERO_TEST_TIME_SCALE=25 start; probe click "Start Task"
  probe find "Delay alert" 15 && shot "reminder-$theme" 0.3
  stop

  # The two kinds that wait for something: a running program's end, a quiet computer.
  prepare "${base}ShowFuture=0\r\nTimeCase=7\r\nWatchProgram=render.exe\r\nGentleClose=1\r\n"
  start; shot "main-program-$theme" 3
  stop
  prepare "${base}ShowFuture=0\r\nTimeCase=8\r\n"
  start; shot "main-quiet-$theme" 3
  stop

  # The about window from the last item of the frame's menu, and the theme's submenu.
  frame_menu "$base" 1 "about-$theme"
  frame_menu "$base" 2 "menu-theme-$theme"
done

for lang in German "Chinese (Simplified)"; do
  for theme in light dark; do
    dark=0; [ $theme = dark ] && dark=1
    prepare "Language=$lang\r\ndakmod=$dark\r\nTimeCase=5\r\n"
    start; shot "main-${lang%% *}-$theme"
    stop
    for kind in 7 8; do
      prepare "Language=$lang\r\ndakmod=$dark\r\nTimeCase=$kind\r\nWatchProgram=render.exe\r\n"
      start; shot "main-${lang%% *}-kind$kind-$theme" 3
      stop
    done
  done
done
