#!/usr/bin/env bash
# The MSI under Wine, in a fresh prefix of its own (build/wineprefix-msi):
#   silent install of an older build (the same files under a lower build number):
#   files, notices, Start-menu shortcut, Apps & features entry with the full
#   version and the install folder, the program folder on the machine PATH;
#   the installed program starts, a daily task armed through its window registers
#   the logon task, and the program stays running;
#   silent upgrade to the release package with that copy running: the copy is
#   ended, one entry, the new version and files, config.ini kept, and the logon
#   task and the armed daily task still there;
#   the same version packaged again (a rebuild): the same product code, still one entry;
#   silent uninstall with a copy running (started with -a, as at a logon): the
#   copy is ended, no file of the program left, shortcut, entry, PATH entry and
#   logon task gone, config.ini kept.
# Two users: a Wine prefix has one user (its logon task is the Task Scheduler
# 1.0 .job file of that user), so the per-user part is not tried here.
# Needs scripts/package (build/dist, build/package/stage) and the Windows build
# (build/windows/dormero_probe.exe). It takes minutes; not part of scripts/test.
source "$(dirname "$0")/../../scripts/lib.sh"
source "$ROOT/scripts/msi.sh"

ensure_packages "${PACKAGE_APT_PACKAGES[@]}"
DIST="$BUILD/dist"
STAGE="$BUILD/package/stage"
NEW_MSI=$(ls "$DIST"/Dormero-*-x64.msi 2>/dev/null | head -n 1)
PROBE="$BUILD/windows/dormero_probe.exe"
[ -f "$NEW_MSI" ] && [ -d "$STAGE" ] || { log "run scripts/package first"; exit 1; }
[ -f "$PROBE" ] || { log "run the Windows build first (build/windows/dormero_probe.exe)"; exit 1; }

failures=0
check() {  # check "what" command...
  local what=$1
  shift
  if "$@"; then log "ok: $what"; else log "FAILED: $what"; failures=$((failures + 1)); fi
}

# The older package: the same files under a lower build number (the same first
# three numbers, which Windows Installer alone compares).
version=$(msiinfo export "$NEW_MSI" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }')
old_version="${version%.*}.$(( ${version##*.} - 1 ))"
work=$(mktemp -d)
OLD_MSI="$work/Dormero-old.msi"
msi_build "$STAGE" "$old_version" "$OLD_MSI"
# The same version packaged again: a new package, the same product code.
msi_build "$STAGE" "$version" "$work/Dormero-rebuild.msi"
cp "$NEW_MSI" "$work/Dormero-new.msi"
cp "$PROBE" "$work/"

export DORMERO_WINEPREFIX="$BUILD/wineprefix-msi"
rm -rf "$DORMERO_WINEPREFIX"
start_wine
# No menu entries on the host for the shortcut the package makes.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

unix() { winepath -u "$1" 2>/dev/null; }
APP=$(unix 'C:\Program Files\Dormero')
# The package asks for the all-users Start menu (ALLUSERS=1); Wine's msi puts the
# shortcut into the installing user's menu all the same, so both places are looked at.
LNK_ALL=$(unix 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Dormero.lnk')
LNK_USER=$(unix 'C:\users\'"$(id -un)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Dormero.lnk')
shortcut_there() { [ -f "$LNK_ALL" ] || [ -f "$LNK_USER" ]; }
shortcut_gone() { [ ! -e "$LNK_ALL" ] && [ ! -e "$LNK_USER" ]; }
JOB=$(unix 'C:\windows\Tasks\Dormero Task.job')
winwork=$(winepath -w "$work")
uninstall_entry() {  # the Apps & features values of the installed product, or nothing
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { key = $0 } /DisplayName.*Dormero/ { found = key } END { print found }'
}
entry_count() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | grep -c 'DisplayName.*Dormero'
}
entry_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }
machine_path() {
  entry_value 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' PATH
}
on_path() { machine_path | tr ';' '\n' | grep -qix 'C:\\Program Files\\Dormero\\\?'; }
# The Dormero.exe processes of this prefix (other prefixes may run theirs).
running_copies() {
  local pid
  for pid in $(pgrep -f 'Dormero\.exe' || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
none_running() { [ -z "$(running_copies)" ]; }
# The settings of the portable copy (config.ini beside the program), as text.
setting() { iconv -f UTF-16LE -t UTF-8 "$APP/config.ini" 2>/dev/null | tr -d '\r' | sed -n "s/^$1=//p" | head -n 1; }

log "install $old_version"
wine msiexec /i "$winwork\\Dormero-old.msi" /qn
check "the program is installed" test -f "$APP/Dormero.exe"
check "its console companion is installed" test -f "$APP/Dormero.com"
check "the third-party notices are installed" cmp -s "$STAGE/THIRD-PARTY-NOTICES.txt" "$APP/THIRD-PARTY-NOTICES.txt"
for lang in "$STAGE"/Languages/*.ini; do
  check "language file $(basename "$lang")" cmp -s "$lang" "$APP/Languages/$(basename "$lang")"
done
check "Start-menu shortcut" shortcut_there
key=$(uninstall_entry)
check "Apps & features entry" test -n "$key"
check "its publisher" test "$(entry_value "$key" Publisher)" = "Brindel Ltd."
check "its version $old_version, all four numbers" test "$(entry_value "$key" DisplayVersion)" = "$old_version"
check "its install folder" test "$(entry_value "$key" InstallLocation)" = 'C:\Program Files\Dormero\'
check "the program folder is on the machine PATH" on_path
# Apps & features takes an MSI product's icon from its registration, not from DisplayIcon.
product_icon() {
  wine reg query 'HKCR\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^  */, ""); print; exit }'
}
icon=$(product_icon)
check "its icon" test -n "$icon" -a -f "$(unix "$icon")"

# Settings beside the program: the folder keeps them.
printf '\xff\xfe' >"$APP/config.ini"
printf '[Settings]\r\nLanguage=English\r\nShowFuture=0\r\nFiveRember=0\r\nMsgIDs=4711\r\n' | iconv -f UTF-8 -t UTF-16LE >>"$APP/config.ini"
# The web services at a closed local port: nothing leaves the machine.
printf '[Services]\r\nHost=http://127.0.0.1:9\r\n' >"$APP/services.ini"

log "start the installed program and arm a daily task"
(cd "$work" && wine 'C:\Program Files\Dormero\Dormero.exe' >/dev/null 2>&1 &)
check "the installed program shows its window" wine "$winwork\\dormero_probe.exe" wait 60
wine "$winwork\\dormero_probe.exe" click Daily 10 >/dev/null
sleep 1
wine "$winwork\\dormero_probe.exe" click "Start Task" 10 >/dev/null
for _ in $(seq 20); do [ -f "$JOB" ] && break; sleep 1; done
check "arming a daily task registered the logon task" test -f "$JOB"
check "the daily task is saved armed" test "$(setting TimeCase)/$(setting started)" = "3/1"
check "the program keeps running" test -n "$(running_copies)"
cp "$APP/config.ini" "$work/config.before"

log "upgrade to $version with that copy running"
wine msiexec /i "$winwork\\Dormero-new.msi" /qn
check "the running copy was ended" none_running
key=$(uninstall_entry)
check "one Apps & features entry, version $version" test "$(entry_value "$key" DisplayVersion)" = "$version"
check "the older product is gone" test "$(entry_count)" = 1
check "the new program is in place" cmp -s "$STAGE/Dormero.exe" "$APP/Dormero.exe"
check "config.ini kept through the upgrade" cmp -s "$work/config.before" "$APP/config.ini"
check "the logon task survived the upgrade" test -f "$JOB"
check "the daily task is still armed in the settings" test "$(setting TimeCase)/$(setting started)" = "3/1"
check "the program folder is still on the PATH" on_path

log "the same version packaged again"
# Windows refuses it ("another version of this product is already installed",
# 1638); Wine's msiexec takes it as a repair of the installed product and
# answers 0, so its status is not looked at here: the entry count is.
wine msiexec /i "$winwork\\Dormero-rebuild.msi" /qn || true
check "the rebuild has the same product code" test "$(msiinfo export "$work/Dormero-rebuild.msi" Property | tr -d '\r' |
  awk -F'\t' '$1 == "ProductCode" { print $2 }')" = "$(msi_product_code "$version")"
check "still one Apps & features entry" test "$(entry_count)" = 1

log "uninstall with a copy running (started as at a logon)"
(cd "$work" && wine 'C:\Program Files\Dormero\Dormero.exe' -a >/dev/null 2>&1 &)
for _ in $(seq 30); do [ -n "$(running_copies)" ] && break; sleep 1; done
sleep 3
check "the copy runs" test -n "$(running_copies)"
wine msiexec /x "$winwork\\Dormero-new.msi" /qn
check "the running copy was ended" none_running
check "the program is gone" test ! -e "$APP/Dormero.exe"
check "its console companion is gone" test ! -e "$APP/Dormero.com"
check "the notices are gone" test ! -e "$APP/THIRD-PARTY-NOTICES.txt"
check "the language files are gone" test ! -e "$APP/Languages"
check "the shortcut is gone" shortcut_gone
check "the logon task is gone" test ! -e "$JOB"
check "the Apps & features entry is gone" test -z "$(uninstall_entry)"
check "the program folder is off the PATH" eval '! on_path'
check "the user's config.ini stays" test -f "$APP/config.ini"
wineserver -k
wineserver -w

rm -rf "$work"
if [ $failures -ne 0 ]; then log "$failures check(s) failed"; exit 1; fi
log "MSI install, upgrade, rebuild and uninstall under Wine: all checks passed"
