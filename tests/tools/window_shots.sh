#!/usr/bin/env bash
# Screenshots of the program's own windows, driving the test copy under Wine:
# the main window idle and armed, a tool tip, the background tip, the reminder,
# the password prompt, the about window and the theme menu, in every shipped
# language and both themes; DORMERO_SHOT_DPI=144 takes them at 150 %.
# Saved to build/screens/window-*.png.
source "$(dirname "$0")/../../scripts/lib.sh"
ensure_packages
unset DISPLAY
start_wine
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
# The captions the probe clicks, in the language of the run.
export LC_ALL=C.UTF-8
start_caption() { case $1 in German) echo "Aufgabe starten" ;; Chinese*) echo "开始任务" ;; *) echo "Start Task" ;; esac; }
cancel_caption() { case $1 in German) echo "Aufgabe abbrechen" ;; Chinese*) echo "取消任务" ;; *) echo "Cancel Task" ;; esac; }
delay_caption() { case $1 in German) echo "Später erinnern" ;; Chinese*) echo "稍后提醒" ;; *) echo "Delay alert" ;; esac; }
ok_caption() { case $1 in Chinese*) echo "确定" ;; *) echo "OK" ;; esac; }
stop() { wineserver -k 2>/dev/null || true; sleep 1; }

# Opens the frame's menu of a fresh start, goes up $2 items, chooses, and shoots as $3.
frame_menu() {
  prepare "$1"
  start
  id=$(xdotool search --name '^Dormero$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  # The menu button, 74 and 16 design pixels from the top right, at the scale the window came out.
  xdotool mousemove $((X + WIDTH - 74 * WIDTH / 812)) $((Y + 16 * WIDTH / 812)) click 1
  probe menu up "$2"; shot "$3"
  stop
}

# Every window in each shipped language and both themes; the scale from
# DORMERO_SHOT_DPI (96 = 100 %, 144 = 150 %), named into the shots' names.
dpi=${DORMERO_SHOT_DPI:-96}
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || true
scale=""; [ "$dpi" != 96 ] && scale="-$dpi"
# DORMERO_SHOT_LANGS and DORMERO_SHOT_THEMES (space-separated) take a part of them;
# DORMERO_SHOT_ONLY (a pattern of the groups main, password, reminder, program and
# about, e.g. "main|about") takes only those shots.
langs=${DORMERO_SHOT_LANGS:-English German Chinese}
want() { [[ "$1" =~ ^(${DORMERO_SHOT_ONLY:-.*})$ ]]; }
for lang in $langs; do
  [ "$lang" = Chinese ] && lang="Chinese (Simplified)"
  for theme in ${DORMERO_SHOT_THEMES:-light dark}; do
    dark=0; [ $theme = dark ] && dark=1
    base="Language=$lang\r\ndakmod=$dark\r\nFiveRember=1\r\nRemberTime=2\r\n"
    name="${lang%% *}-$theme$scale"

    # The countdown chosen: its caption carries the date and time.
    if want main; then
      prepare "${base}ShowFuture=1\r\nTimeCase=2\r\n"
      start; shot "main-$name"
      # A tip: the pointer resting on the messages button of the status band.
      id=$(xdotool search --name '^Dormero$' | head -1)
      eval "$(xdotool getwindowgeometry --shell "$id")"
      xdotool mousemove $((X + WIDTH - WIDTH * 58 / 812)) $((Y + WIDTH * 50 / 812)); shot "hint-$name" 2
      xdotool mousemove 5 5
      probe click "$(start_caption "$lang")"; shot "tip-$name"
      probe click "$(ok_caption "$lang")"
      sleep 1; probe show; shot "main-armed-$name"
      stop
    fi

    # A protected daily task saved armed comes back armed; cancelling it asks for the password.
    if want password; then
      prepare "${base}ShowFuture=0\r\nstarted=1\r\nTimeCase=3\r\nDialyTime=11:00:00 PM\r\nenabPsw=1\r\nPsw=secret\r\n"
      start; sleep 1; probe show
      probe click "$(cancel_caption "$lang")"; shot "password-$name"
      stop
    fi

    # A countdown of three minutes on timers 25 times faster: the reminder after 2.4 s.
    if want reminder; then
      prepare "${base}ShowFuture=0\r\nTimeCase=2\r\nFromTime=12:03:00 AM\r\n"
      DORMERO_TEST_TIME_SCALE=25 start; probe click "$(start_caption "$lang")"
      probe find "$(delay_caption "$lang")" 15 && shot "reminder-$name" 0.3
      stop
    fi

    # The two kinds that wait for something: a running program's end, a quiet computer.
    if want program; then
      prepare "${base}ShowFuture=0\r\nTimeCase=7\r\nWatchProgram=render.exe\r\nGentleClose=1\r\n"
      start; shot "main-program-$name" 3
      stop
      prepare "${base}ShowFuture=0\r\nTimeCase=8\r\n"
      start; shot "main-quiet-$name" 3
      stop
    fi

    # The about window from the last item of the frame's menu, and the theme's submenu.
    if want about; then
      frame_menu "$base" 1 "about-$name"
      frame_menu "$base" 2 "menu-theme-$name"
    fi
  done
done
