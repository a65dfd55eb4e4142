#!/usr/bin/env bash
# Screenshots of the web services under Wine: the test copy of the program,
# pointed at the loopback server through "services.ini", offered a higher build
# and one unread message, in the light and the dark theme. The update question
# and the news button's red dot are on the shot. Saved to build/screens/online-*.png.
source "$(dirname "$0")/../../scripts/lib.sh"
ensure_packages
unset DISPLAY
start_wine
out="$BUILD/screens"
mkdir -p "$out"
work="$BUILD/online-shots"
rm -rf "$work"
mkdir -p "$work"

port_file="$work/port"
python3 "$ROOT/tests/tools/online_server.py" --port-file "$port_file" --lifetime 300 &
server=$!
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$port_file")"
build=$(sed -n 's/^#define DORMERO_VERSION_BUILD \([0-9]*\).*/\1/p' "$ROOT/resources/version.h")
curl -s -X PUT --data-binary "{\"stopped\":0,\"build\":$((build + 1)),\"url\":\"https://dl.invalid/setup.exe\"}" \
  "$base/_answer/software_update/getinfo.php?p_id=11" >/dev/null
curl -s -X PUT --data-binary '{"servertime":"2024-05-01","news":[{"id":9,"expired":"2099-12-31","title":"New","url":"https://news.invalid/9?x=1"}]}' \
  "$base/_answer/messages/index.php?to=checknews&pid=13" >/dev/null

shoot() {
  local theme=$1 dark=$2
  local dir="$work/$theme"
  mkdir -p "$dir/Languages"
  cp "$BUILD/windows/DormeroTest.exe" "$dir/"
  cp "$BUILD/windows/Languages/English.ini" "$dir/Languages/"
  printf '[Services]\r\nHost=%s\r\n' "$base" >"$dir/services.ini"
  printf '[Settings]\r\nLanguage=English\r\nCheckNewVer=1\r\nNews=1\r\nShowFuture=0\r\ndakmod=%s\r\n' "$dark" >"$dir/config.ini"
  (cd "$dir" && wine DormeroTest.exe) &
  local app=$!
  (cd "$BUILD/windows" && wine dormero_probe.exe wait 60) || log "the main window did not appear"
  for _ in $(seq 60); do
    (cd "$BUILD/windows" && wine dormero_probe.exe list 2>/dev/null) | grep -q " 1 Confirm" && break
    sleep 0.5
  done
  sleep 2
  import -window root "$out/online-$theme.png"
  log "saved $out/online-$theme.png"
  wineserver -k 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
shoot light 0
shoot dark 1
kill "$server" 2>/dev/null || true
